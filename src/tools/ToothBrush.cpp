/*
 * Compares the squared move with 50, so no root is needed: 5 by 5 gives 50 and stays silent, 6 by
 * 5 gives 61 and sounds.
 */
#include "tools/ToothBrush.h"

#include "runtime/assets/ClassRegistry.h"
#include "sound/MusicController.h"

namespace game {

void ToothBrush::onTick() {
    if (m_isMouseDown && m_hasTest) {
        const double dx = m_oldX - x();
        const double dy = m_oldY - y();
        auto sound = MusicController::getInstance();
        if (dx * dx + dy * dy > 50 && !sound->isActive(musicName)) sound->playSound(musicName, 2);
    }
}

} // namespace game
