#pragma once
#include "common/IDispose.h"
#include "runtime/core/MovieClip.h"

namespace game {

// A clip that does its work on every tick from startTicking until it leaves the stage or is
// disposed.
class TickingClip : public rt::MovieClip, public IDispose {
public:
    // Stops ticking.
    void dispose() override;

protected:
    // Call from constructed, once the children the tick needs are taken.
    void startTicking();
    virtual void onEnterFrame() = 0;

private:
    void onRemoved(rt::Event& event);
};

} // namespace game
