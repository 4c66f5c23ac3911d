#include "tools/Shower.h"

#include <algorithm>
#include <cmath>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "sound/MusicController.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<Shower>("Shower");

// Opacity moves in exact tenths, so that ten steps reach 1 and canWash comes true on time.
double stepTenths(double alpha, double step) { return std::round((alpha + step) * 10) / 10; }
} // namespace

void Shower::constructed() {
    m_spray = getChildByName("b");
    if (!m_spray) rt::trace("Shower: no spray b");
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Shower::onEnterFrame));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &Shower::onRemoved));
    if (m_spray) m_spray->setAlpha(0);
    auto sound = MusicController::getInstance();
    sound->playSound(musicName);
    sound->setSoundVolume(musicName, 0);
}

void Shower::onEnterFrame() {
    if (!m_spray) return;
    const double a = m_spray->alpha();
    m_spray->setAlpha(m_isDown ? std::min(1.0, stepTenths(a, 0.1)) : std::max(0.0, stepTenths(a, -0.1)));
    MusicController::getInstance()->setSoundVolume(musicName, m_spray->alpha());
}

bool Shower::canWash() const { return m_spray && m_spray->alpha() >= 1; }

bool Shower::wash(const rt::Point& p) const { return m_spray && m_spray->hitTestPoint(p.x, p.y, true); }

void Shower::onRemoved(rt::Event& event) {
    if (event.target().get() == this) dispose();
}

void Shower::dispose() {
    removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Shower::onEnterFrame));
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &Shower::onRemoved));
    if (m_disposed) return;
    m_disposed = true;
    if (rt::Runtime::currentOrNull()) MusicController::getInstance()->stopSound(musicName);
}

} // namespace game
