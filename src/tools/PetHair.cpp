/*
 * Adds the speed to y before gravity changes the speed, so a hair starting at -2.1 rises for 11
 * ticks before it falls.
 */
#include "tools/PetHair.h"

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/DisplayObjectContainer.h"
#include "ui/MathUtils.h"

namespace game {

void PetHair::constructed() {
    m_a = getChildByName("a");
    m_ys = -0.1 - 0.1 * MathUtils::random() * 20;
    m_ro = 20 * MathUtils::random() - 10;
    setScaleX(0.3 + 0.5 * MathUtils::random());
    setScaleY(0.3 + 0.5 * MathUtils::random());
    startTicking();
}

void PetHair::onEnterFrame() {
    setY(y() + m_ys);
    m_ys += m_grav;
    setRotation(rotation() + m_ro);
    // The shrinking turns add up to at most ten times the first: a start of 10 degrees ends within
    // 100.
    m_ro *= 0.9;
    if (y() >= kFloor) {
        const auto self = shared_from_this(); // the parent holds the last reference
        dispose();
        if (auto p = parent()) p->removeChild(this);
    }
}

} // namespace game
