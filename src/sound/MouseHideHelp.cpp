/*
 * Trades the system pointer for a set of tool images, and back, as the pointer leaves and enters
 * one control. setData attaches the control, the two roll handlers do the switching, and dispose
 * unhooks them.
 */
#include "sound/MouseHideHelp.h"

#include "runtime/core/Event.h"
#include "runtime/core/Pointer.h"
#include "ui/CursorManager.h"

namespace game {

void MouseHideHelp::setData(const std::shared_ptr<rt::DisplayObject>& btn,
                            std::vector<std::shared_ptr<rt::DisplayObject>> items) {
    // The former control must let go first, or it would go on calling the handlers. A null btn
    // leaves the object detached.
    dispose();
    m_list = std::move(items);
    if (!btn) return;
    m_btn = btn;
    // Roll events: moving between the control's own parts is not a leave.
    m_btn->addEventListener(rt::MouseEvent::ROLL_OVER, rt::Listener(this, &MouseHideHelp::onOver));
    m_btn->addEventListener(rt::MouseEvent::ROLL_OUT, rt::Listener(this, &MouseHideHelp::onOut));
}

void MouseHideHelp::onOver() {
    rt::Mouse::show();
    for (auto& item : m_list)
        if (item) item->setVisible(false);
}

void MouseHideHelp::onOut() {
    // Without a drag the images are left as they are, so those hidden by onOver stay hidden.
    if (CursorManager::current()->isDrag()) {
        rt::Mouse::hide();
        for (auto& item : m_list)
            if (item) item->setVisible(true);
    } else {
        rt::Mouse::show();
    }
}

void MouseHideHelp::dispose() {
    if (!m_btn) return;
    m_btn->removeEventListener(rt::MouseEvent::ROLL_OVER, rt::Listener(this, &MouseHideHelp::onOver));
    m_btn->removeEventListener(rt::MouseEvent::ROLL_OUT, rt::Listener(this, &MouseHideHelp::onOut));
    m_btn.reset();
}

} // namespace game
