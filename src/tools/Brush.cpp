#include "tools/Brush.h"

#include "runtime/assets/ClassRegistry.h"
#include "sound/MusicController.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<Brush>("Brush");
}

void Brush::follow() {
    m_swing.follow(x());
    PointerTool::follow();
}

void Brush::onEnterFrame() {
    m_swing.step(x());
    setRotation(m_swing.rotation());

    if (m_isMouseDown && m_hasTest) {
        const double dx = m_oldX - x();
        const double dy = m_oldY - y();
        if (dx * dx + dy * dy > 100 && m_num % 3 == 0) MusicController::getInstance()->playSound(musicName, 1);
        ++m_num;
    }
    m_oldX = x();
    m_oldY = y();
}

} // namespace game
