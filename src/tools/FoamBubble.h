#pragma once
#include "tools/TickingClip.h"

namespace game {

// A tooth-paste puff (linked class "FoamBubble", child "a"): stays opaque for m_d ticks, then
// fades out by 0.05 a tick and takes itself off the display.
class FoamBubble : public TickingClip {
public:
    void constructed() override;

    int ticksLeft() const { return m_d; }

private:
    void onEnterFrame() override;

    int m_d = 0;
};

} // namespace game
