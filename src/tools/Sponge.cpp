/*
 * Counts only pressed ticks that moved far, and counts before testing, so the first sound comes on
 * the third.
 */
#include "tools/Sponge.h"

#include "runtime/assets/ClassRegistry.h"
#include "sound/MusicController.h"

namespace game {

void Sponge::onTick() {
    lean();
    if (m_isMouseDown && movedFar()) {
        ++m_num;
        if (m_num % 3 == 0) MusicController::getInstance()->playSound(SOUND, 1);
    }
}

} // namespace game
