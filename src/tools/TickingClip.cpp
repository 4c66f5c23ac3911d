/*
 * Ties a clip's tick to its time on the stage: leaving the stage runs dispose, which ends both
 * registrations.
 */
#include "tools/TickingClip.h"

namespace game {

void TickingClip::startTicking() {
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &TickingClip::onEnterFrame));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &TickingClip::onRemoved));
}

// Only its own leaving counts, not that of a child.
void TickingClip::onRemoved(rt::Event& event) {
    if (event.target().get() == this) dispose();
}

// An equal Listener, same object and method, finds the registration again.
void TickingClip::dispose() {
    removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &TickingClip::onEnterFrame));
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &TickingClip::onRemoved));
}

} // namespace game
