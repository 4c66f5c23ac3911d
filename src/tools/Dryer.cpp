#include "tools/Dryer.h"

#include <algorithm>
#include <cmath>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "sound/MusicController.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<Dryer>("Dryer");

// Volume moves in exact tenths, so that the hum reaches 1 and 0 exactly.
double stepTenths(double v, double step) { return std::round((v + step) * 10) / 10; }
} // namespace

void Dryer::constructed() {
    m_circle = getChildByName("circle");
    if (m_circle)
        m_circle->setAlpha(0);
    else
        rt::trace("Dryer: no circle");
    SwingingTool::constructed();
    auto sound = MusicController::getInstance();
    sound->playSound(musicName);
    sound->setSoundVolume(musicName, 0);
}

void Dryer::onEnterFrame() {
    lean(2);
    if (m_swing.velocity() < 10) gotoAndStop(1);
    m_volNum = m_isMouseDown ? std::min(1.0, stepTenths(m_volNum, 0.2)) : std::max(0.0, stepTenths(m_volNum, -0.2));
    MusicController::getInstance()->setSoundVolume(musicName, m_volNum);
}

void Dryer::dispose() {
    SwingingTool::dispose();
    if (m_disposed) return;
    m_disposed = true;
    if (rt::Runtime::currentOrNull()) MusicController::getInstance()->stopSound(musicName);
}

} // namespace game
