/*
 * Holds frame 1 while the swing is slower than 10. It counts ticks pressed over the target, still
 * or moving, so the sound needs a far move on a multiple of 5.
 */
#include "tools/Towel.h"

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Log.h"
#include "sound/MusicController.h"

namespace game {

namespace {
constexpr int kLoopFrame = 22;
} // namespace

void Towel::constructed() {
    m_innerCircle = getChildByName("innerCircle");
    if (!m_innerCircle) rt::trace("Towel: no innerCircle");
    // Frame scripts are indexed from 0, so 21 means frame 22, where a running clip loops.
    if (totalFrames() >= kLoopFrame) addFrameScript(kLoopFrame - 1, [this] { gotoAndPlay(1); });
    SwingingTool::constructed();
}

void Towel::onTick() {
    lean(2);
    if (m_swing.velocity() < 10) gotoAndStop(1);

    if (m_isMouseDown && m_hasTest) {
        if (movedFar() && m_num % 5 == 0) {
            MusicController::getInstance()->playSound(musicName, 1);
            rt::trace("gop this");
        }
        ++m_num;
    }
}

} // namespace game
