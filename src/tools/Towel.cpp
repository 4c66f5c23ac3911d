#include "tools/Towel.h"

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Log.h"
#include "sound/MusicController.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<Towel>("Towel");
constexpr int kLoopFrame = 22;
} // namespace

void Towel::constructed() {
    m_innerCircle = getChildByName("innerCircle");
    if (!m_innerCircle) rt::trace("Towel: no innerCircle");
    if (totalFrames() >= kLoopFrame) addFrameScript(kLoopFrame - 1, [this] { gotoAndPlay(1); });
    PointerTool::constructed();
}

void Towel::follow() {
    m_swing.follow(x());
    PointerTool::follow();
}

void Towel::onEnterFrame() {
    m_swing.step(x());
    m_swing.step(x());
    setRotation(m_swing.rotation());
    if (m_swing.velocity() < 10) gotoAndStop(1);

    if (m_isMouseDown && m_hasTest) {
        const double dx = m_oldX - x();
        const double dy = m_oldY - y();
        if (dx * dx + dy * dy > 100 && m_num % 5 == 0) {
            MusicController::getInstance()->playSound(musicName, 1);
            rt::trace("gop this");
        }
        ++m_num;
    }
    m_oldX = x();
    m_oldY = y();
}

} // namespace game
