#include "tools/Sponge.h"

#include "runtime/assets/ClassRegistry.h"
#include "sound/MusicController.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<Sponge>("Sponge");
}

void Sponge::constructed() {
    follow();
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Sponge::onEnterFrame));
    addEventListener(rt::Event::ADDED, rt::Listener(this, &Sponge::onAdded));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &Sponge::onRemoved));
}

void Sponge::follow() {
    m_swing.follow(x());
    m_oldX = x();
    m_oldY = y();
}

// A placing timeline moves the clip after creation; without this the first ticks would swing
// it from the origin to its place.
void Sponge::onAdded(rt::Event& event) {
    if (event.target().get() != this) return;
    removeEventListener(rt::Event::ADDED, rt::Listener(this, &Sponge::onAdded));
    follow();
}

void Sponge::onEnterFrame() {
    m_swing.step(x());
    setRotation(m_swing.rotation());

    if (m_isMouseDown) {
        const double dx = x() - m_oldX;
        const double dy = y() - m_oldY;
        if (dx * dx + dy * dy > 100) {
            ++m_num;
            if (m_num % 3 == 0) MusicController::getInstance()->playSound(SOUND, 1);
        }
    }
    m_oldX = x();
    m_oldY = y();
}

void Sponge::onRemoved(rt::Event& event) {
    if (event.target().get() == this) dispose();
}

void Sponge::dispose() {
    removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Sponge::onEnterFrame));
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &Sponge::onRemoved));
}

} // namespace game
