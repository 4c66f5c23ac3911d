#include "tools/PointerTool.h"

namespace game {

void PointerTool::constructed() {
    follow();
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &PointerTool::tick));
    addEventListener(rt::Event::ADDED, rt::Listener(this, &PointerTool::onAdded));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &PointerTool::onRemoved));
}

void PointerTool::follow() {
    m_oldX = x();
    m_oldY = y();
}

void PointerTool::tick() {
    onEnterFrame();
    m_oldX = x();
    m_oldY = y();
}

bool PointerTool::movedFar() const {
    const double dx = x() - m_oldX;
    const double dy = y() - m_oldY;
    return dx * dx + dy * dy > 100;
}

void PointerTool::onAdded(rt::Event& event) {
    if (event.target().get() != this) return;
    removeEventListener(rt::Event::ADDED, rt::Listener(this, &PointerTool::onAdded));
    follow();
}

void PointerTool::onRemoved(rt::Event& event) {
    if (event.target().get() == this) dispose();
}

void PointerTool::dispose() {
    removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &PointerTool::tick));
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &PointerTool::onRemoved));
}

void SwingingTool::follow() {
    m_swing.follow(x());
    PointerTool::follow();
}

void SwingingTool::lean(int steps) {
    for (int i = 0; i < steps; ++i) m_swing.step(x());
    setRotation(m_swing.rotation());
}

} // namespace game
