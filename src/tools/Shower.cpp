/*
 * Uses the spray's own opacity as the one measure of strength: the tick steps it and copies it to
 * the sound volume, and canWash waits for it to reach 1. Without the spray child the tick does
 * nothing and both wash queries answer false.
 */
#include "tools/Shower.h"

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "sound/MusicController.h"
#include "ui/MathUtils.h"

namespace game {

void Shower::constructed() {
    m_spray = getChildByName("b");
    if (!m_spray) rt::trace("Shower: no spray b");
    startTicking();
    if (m_spray) m_spray->setAlpha(0);
    auto sound = MusicController::getInstance();
    sound->playSound(musicName);
    // The sound already runs, silently, before the first press.
    sound->setSoundVolume(musicName, 0);
}

void Shower::onEnterFrame() {
    if (!m_spray) return;
    const double a = m_spray->alpha();
    m_spray->setAlpha(m_isDown ? MathUtils::stepInTenths(a, 0.1) : MathUtils::stepInTenths(a, -0.1));
    MusicController::getInstance()->setSoundVolume(musicName, m_spray->alpha());
}

bool Shower::canWash() const { return m_spray && m_spray->alpha() >= 1; }

// Ignores the spray's strength; canWash answers for that.
bool Shower::wash(const rt::Point& p) const { return m_spray && m_spray->hitTestPoint(p.x, p.y, true); }

void Shower::dispose() {
    TickingClip::dispose();
    if (m_disposed) return;
    m_disposed = true;
    if (rt::Runtime::currentOrNull()) MusicController::getInstance()->stopSound(musicName);
}

} // namespace game
