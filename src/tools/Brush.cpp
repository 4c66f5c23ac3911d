#include "tools/Brush.h"

#include "runtime/assets/ClassRegistry.h"
#include "sound/MusicController.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<Brush>("Brush");
}

void Brush::constructed() {
    follow();
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Brush::onEnterFrame));
    addEventListener(rt::Event::ADDED, rt::Listener(this, &Brush::onAdded));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &Brush::onRemoved));
}

void Brush::follow() {
    m_swing.follow(x());
    m_oldX = x();
    m_oldY = y();
}

// The placing timeline moves the clip after creation; start the follower where it is placed.
void Brush::onAdded(rt::Event& event) {
    if (event.target().get() != this) return;
    removeEventListener(rt::Event::ADDED, rt::Listener(this, &Brush::onAdded));
    follow();
}

void Brush::onEnterFrame() {
    m_swing.step(x());
    setRotation(m_swing.rotation());

    if (m_isMouseDown && m_hasTest) {
        const double dx = m_oldX - x();
        const double dy = m_oldY - y();
        if (dx * dx + dy * dy > 100 && m_num % 3 == 0) MusicController::getInstance()->playSound(musicName, 1);
        ++m_num;
    }
    m_oldX = x();
    m_oldY = y();
}

void Brush::onRemoved(rt::Event& event) {
    if (event.target().get() == this) dispose();
}

void Brush::dispose() {
    removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Brush::onEnterFrame));
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &Brush::onRemoved));
}

} // namespace game
