#include "tools/PetLoveCircle.h"

#include "runtime/assets/ClassRegistry.h"

namespace game {

void PetLoveCircle::constructed() {
    setAlpha(0);
    // A placing timeline sets the keyframe's opacity after creation: hide again once placed.
    addEventListener(rt::Event::ADDED, rt::Listener(this, &PetLoveCircle::onAdded));
}

void PetLoveCircle::onAdded(rt::Event& event) {
    if (event.target().get() != this) return;
    removeEventListener(rt::Event::ADDED, rt::Listener(this, &PetLoveCircle::onAdded));
    setAlpha(0);
}

} // namespace game
