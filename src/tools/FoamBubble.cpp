/*
 * Gives each puff a random scale of about 0.3 to 0.7 and roughly 100 to 150 opaque ticks; from
 * full opacity the fade then takes about 20 ticks.
 */
#include "tools/FoamBubble.h"

#include "runtime/assets/ClassRegistry.h"
#include "ui/MathUtils.h"

namespace game {

void FoamBubble::constructed() {
    const double scale = 0.3 + 0.4 * MathUtils::random();
    setScaleX(scale);
    setScaleY(scale);
    m_d = static_cast<int>(100 + 50 * MathUtils::random());
    startTicking();
}

void FoamBubble::onEnterFrame() {
    --m_d;
    if (m_d < 0) setAlpha(alpha() - 0.05);
    if (alpha() <= 0) {
        if (auto p = parent()) p->removeChild(this);
    }
}

} // namespace game
