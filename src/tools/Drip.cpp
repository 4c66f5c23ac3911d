#include "tools/Drip.h"

#include "runtime/assets/ClassRegistry.h"

namespace game {

void Drip::constructed() {
    setAlpha(0);
    stop();
    // A placing timeline sets the keyframe's opacity after creation: hide again once placed.
    addEventListener(rt::Event::ADDED, rt::Listener(this, &Drip::onAdded));
}

void Drip::onAdded(rt::Event& event) {
    if (event.target().get() != this) return;
    removeEventListener(rt::Event::ADDED, rt::Listener(this, &Drip::onAdded));
    setAlpha(0);
}

void Drip::show() { gotoAndPlay(1); }

} // namespace game
