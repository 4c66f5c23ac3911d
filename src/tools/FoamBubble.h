#pragma once
#include "common/IDispose.h"
#include "runtime/core/MovieClip.h"

namespace game {

// A tooth-paste puff (linked class "FoamBubble", child "a"): stays opaque for m_d ticks, then
// fades out by 0.05 a tick and takes itself off the display.
class FoamBubble : public rt::MovieClip, public IDispose {
public:
    void constructed() override;
    void dispose() override;

    int ticksLeft() const { return m_d; }

private:
    void onEnterFrame();
    void onRemoved(rt::Event& event);

    int m_d = 0;
};

} // namespace game
