#include "tools/Sponge.h"

#include "runtime/assets/ClassRegistry.h"
#include "sound/MusicController.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<Sponge>("Sponge");
}

void Sponge::follow() {
    m_swing.follow(x());
    PointerTool::follow();
}

void Sponge::onEnterFrame() {
    m_swing.step(x());
    setRotation(m_swing.rotation());

    if (m_isMouseDown) {
        const double dx = x() - m_oldX;
        const double dy = y() - m_oldY;
        if (dx * dx + dy * dy > 100) {
            ++m_num;
            if (m_num % 3 == 0) MusicController::getInstance()->playSound(SOUND, 1);
        }
    }
    m_oldX = x();
    m_oldY = y();
}

} // namespace game
