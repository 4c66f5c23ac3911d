/*
 * Gives pointer tools a fixed tick: onTick runs first and the position is stored after it, so
 * movedFar and the subclasses can compare against the previous tick. Storing it earlier would make
 * every move look like zero.
 */
#include "tools/PointerTool.h"

namespace game {

void PointerTool::constructed() {
    follow();
    startTicking();
    addEventListener(rt::Event::ADDED, rt::Listener(this, &PointerTool::onAdded));
}

void PointerTool::follow() {
    m_oldX = x();
    m_oldY = y();
}

void PointerTool::onEnterFrame() {
    onTick();
    m_oldX = x();
    m_oldY = y();
}

bool PointerTool::movedFar() const {
    const double dx = x() - m_oldX;
    const double dy = y() - m_oldY;
    // Compares squares to avoid a root; a move of 6 by 8 gives exactly 100 and does not count.
    return dx * dx + dy * dy > 100;
}

void PointerTool::onAdded(rt::Event& event) {
    if (event.target().get() != this) return;
    removeEventListener(rt::Event::ADDED, rt::Listener(this, &PointerTool::onAdded));
    follow();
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
