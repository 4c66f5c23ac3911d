#include "tools/PointerTool.h"

namespace game {

void PointerTool::constructed() {
    follow();
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &PointerTool::onEnterFrame));
    addEventListener(rt::Event::ADDED, rt::Listener(this, &PointerTool::onAdded));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &PointerTool::onRemoved));
}

void PointerTool::follow() {
    m_oldX = x();
    m_oldY = y();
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
    removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &PointerTool::onEnterFrame));
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &PointerTool::onRemoved));
}

} // namespace game
