/*
 * Counts the ticks spent pressed over the target, moving or not; the sound needs a far move on
 * count 0, 3, 6 and so on.
 */
#include "tools/Brush.h"

#include "runtime/assets/ClassRegistry.h"
#include "sound/MusicController.h"

namespace game {

void Brush::onTick() {
    lean();
    if (m_isMouseDown && m_hasTest) {
        if (movedFar() && m_num % 3 == 0) MusicController::getInstance()->playSound(musicName, 1);
        ++m_num;
    }
}

} // namespace game
