/*
 * Keeps one hum playing from construction to disposal and changes only its volume, so a press or
 * release fades it instead of restarting it.
 */
#include "tools/Dryer.h"

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "sound/MusicController.h"
#include "ui/MathUtils.h"

namespace game {

void Dryer::constructed() {
    m_circle = getChildByName("circle");
    if (m_circle)
        m_circle->setAlpha(0);
    else
        rt::trace("Dryer: no circle");
    // Comes after the child is taken, because the base starts the ticking.
    SwingingTool::constructed();
    auto sound = MusicController::getInstance();
    sound->playSound(musicName);
    sound->setSoundVolume(musicName, 0);
}

void Dryer::onTick() {
    lean(2);
    if (m_swing.velocity() < 10) gotoAndStop(1);
    m_volNum = m_isMouseDown ? MathUtils::stepInTenths(m_volNum, 0.2) : MathUtils::stepInTenths(m_volNum, -0.2);
    MusicController::getInstance()->setSoundVolume(musicName, m_volNum);
}

void Dryer::dispose() {
    SwingingTool::dispose();
    if (m_disposed) return;
    m_disposed = true;
    // Disposal can come when no runtime is current, and the controller is not asked for then.
    if (rt::Runtime::currentOrNull()) MusicController::getInstance()->stopSound(musicName);
}

} // namespace game
