/*
 * Turns a press on a page's item button into a drag and passes the drag's result on to the panel's
 * own listeners. showDressIndex() picks the page, wires its buttons and records the category that
 * refreshPanel() later works with. onSelectPart() starts a DressItemHelp, whose param event is
 * sent on from the panel and whose change event refreshes the buttons. The panel reads DataVo but
 * does not write it, so a dropped item's button is hidden only if a listener has stored the item
 * before the change event comes.
 */
#include "dressup/DressControllerPanel.h"

#include "common/DataVo.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/time/Tweens.h"
#include "sound/MusicController.h"
#include "sound/MusicNameDefined.h"
#include "ui/DisVisibleChangeHelp.h"
#include "ui/ParamEvent.h"

namespace game {

// The pages are chosen by code; the panel never runs through them by itself.
void DressControllerPanel::constructed() { stop(); }

// Checks the shape alone: "p1_x" passes too, and its item number is parsed only when a drag
// starts. The empty test must stay ahead of front().
bool DressControllerPanel::isItemButton(const std::string& name) {
    return name.size() <= 6 && !name.empty() && name.front() == 'p' && name.find('_', 1) != std::string::npos;
}

void DressControllerPanel::show() {
    if (m_isShow) return;
    m_isShow = true;
    setVisible(true);
    // Back from an earlier hide (half size, or still shrinking): grow to full size again.
    if (scaleX() != 1 || scaleY() != 1 || rt::Tweens::isTweening(this))
        DisVisibleChangeHelp(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()), true);
}

// The page, its listeners and a drag under way stay as they are.
void DressControllerPanel::hide() {
    m_isShow = false;
    DisVisibleChangeHelp(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()), false);
}

// The old page's helps and listeners go before the frame changes, while they still belong to the
// clips on view. Pages count from 1 to totalFrames().
void DressControllerPanel::showDressIndex(int page) {
    disposeHelps();
    m_eventMap.removeAllListener();
    if (page < 1 || page > totalFrames()) {
        rt::trace("DressControllerPanel: no page " + std::to_string(page));
        return;
    }
    gotoAndStop(page);
    for (const auto& child : children()) {
        if (!isItemButton(child->name())) continue;
        m_eventMap.addListener(child, rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &DressControllerPanel::onSelectPart));
        if (auto sprite = std::dynamic_pointer_cast<rt::Sprite>(child)) sprite->setButtonMode(true);
        auto help = std::make_shared<ElasticBtnHelps>();
        help->setData(child);
        m_helpList.push_back(help);
        // "p1_10" gives "p1". Each button overwrites the last, so a page must hold buttons of one
        // category only.
        m_partName = child->name().substr(0, child->name().find('_'));
    }
    refreshPanel();
}

void DressControllerPanel::refreshPanel() {
    if (m_partName.empty()) {
        rt::trace("DressControllerPanel: no page with item buttons shown");
        return;
    }
    // All buttons come back first, so the one hidden for the previously worn item reappears. With
    // "p1" stored as 7, "p1_7" is then hidden again below.
    for (int index = kFirstItem; index <= kLastItem; ++index) {
        auto button = getChildByName(m_partName + "_" + std::to_string(index));
        if (!button)
            rt::trace("partName:" + m_partName + "   :" + std::to_string(index));
        else
            button->setVisible(true);
    }
    const auto& data = DataVo::data();
    const auto worn = data.find(m_partName);
    // 1 stands for nothing worn and has no button, as items begin at kFirstItem.
    if (worn == data.end() || worn->second == 1) return;
    if (auto button = getChildByName(m_partName + "_" + std::to_string(worn->second))) button->setVisible(false);
}

void DressControllerPanel::onSelectPart(rt::Event& event) {
    auto button = event.currentTargetAs<rt::MovieClip>();
    if (!button) {
        rt::trace("DressControllerPanel: an item button must be a clip");
        return;
    }
    // Ends an earlier drag first, so that its item leaves the pointer before the new one takes it.
    dropDrag();
    auto owner = parent();
    auto pet = owner ? owner->getChildAs<rt::MovieClip>("pet") : nullptr;
    // The drag still runs without a pet, but no release can then count as a hit.
    if (!pet) rt::trace("DressControllerPanel: no \"pet\" beside the panel");
    m_dressHelp = std::make_shared<DressItemHelp>();
    m_dressHelp->addEventListener(ParamEvent::PARAM_EVENT, rt::Listener(this, &DressControllerPanel::onDressParam));
    m_dressHelp->addEventListener(rt::Event::CHANGE, rt::Listener(this, &DressControllerPanel::onDressChange));
    m_dressHelp->setData(owner, pet, button);
    MusicController::getInstance()->playSound(MusicNameDefined::btn_click, 1);
}

// Sent anew from the panel, so listeners need not follow the drag object, which each press
// replaces.
void DressControllerPanel::onDressParam(ParamEvent& event) {
    ParamEvent forward(ParamEvent::PARAM_EVENT, event.data(), event.dataType());
    dispatchEvent(forward);
}

void DressControllerPanel::onDressChange() { refreshPanel(); }

// The listeners come off first, and dispose() sends no event, so a dropped drag reports nothing.
void DressControllerPanel::dropDrag() {
    if (!m_dressHelp) return;
    m_dressHelp->removeEventListener(ParamEvent::PARAM_EVENT, rt::Listener(this, &DressControllerPanel::onDressParam));
    m_dressHelp->removeEventListener(rt::Event::CHANGE, rt::Listener(this, &DressControllerPanel::onDressChange));
    m_dressHelp->dispose();
    m_dressHelp.reset();
}

void DressControllerPanel::disposeHelps() {
    for (const auto& help : m_helpList) help->dispose();
    m_helpList.clear();
}

void DressControllerPanel::dispose() {
    m_eventMap.removeAllListener();
    disposeHelps();
    dropDrag();
}

} // namespace game
