#include "tools/ToothBrush.h"

#include "runtime/assets/ClassRegistry.h"
#include "sound/MusicController.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<ToothBrush>("ToothBrush");
}

void ToothBrush::constructed() {
    m_oldX = x();
    m_oldY = y();
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &ToothBrush::onEnterFrame));
    addEventListener(rt::Event::ADDED, rt::Listener(this, &ToothBrush::onAdded));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &ToothBrush::onRemoved));
}

void ToothBrush::onAdded(rt::Event& event) {
    if (event.target().get() != this) return;
    removeEventListener(rt::Event::ADDED, rt::Listener(this, &ToothBrush::onAdded));
    m_oldX = x();
    m_oldY = y();
}

void ToothBrush::onEnterFrame() {
    if (m_isMouseDown && m_hasTest) {
        const double dx = m_oldX - x();
        const double dy = m_oldY - y();
        auto sound = MusicController::getInstance();
        if (dx * dx + dy * dy > 50 && !sound->isActive(musicName)) sound->playSound(musicName, 2);
    }
    m_oldX = x();
    m_oldY = y();
}

void ToothBrush::onRemoved(rt::Event& event) {
    if (event.target().get() == this) dispose();
}

void ToothBrush::dispose() {
    removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &ToothBrush::onEnterFrame));
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &ToothBrush::onRemoved));
}

} // namespace game
