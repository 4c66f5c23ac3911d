/*
 * Runs the dressing scene. Three buttons open pages of a panel; a choice there is written to the
 * shared DataVo data, and FreshDressUtils::freshDress is run on the pet afterwards. Pressing a
 * part on the pet starts a helper of its own, which reports back with CHANGE. play sets up the
 * data, the parts and the listeners in that order, and dispose takes down the listeners and
 * helpers before the scene hands over with NEXT_GAME.
 */
#include "steps/GameStep14.h"

#include <algorithm>

#include "common/API.h"
#include "common/DataVo.h"
#include "dressup/FreshDressUtils.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "shell/SceneChildren.h"
#include "sound/MusicController.h"
#include "sound/MusicNameDefined.h"
#include "ui/ParamEvent.h"

namespace game {

void GameStep14::play(std::shared_ptr<rt::MovieClip> main) {
    m_main = main;
    auto& data = DataVo::data();
    // The three parts start at 1 each time the scene is played, replacing earlier choices, and
    // before freshDress is run below.
    data["p1"] = 1;
    data["p2"] = 1;
    data["p3"] = 1;

    m_pet = detail::requiredChild<rt::MovieClip>(main, "pet");
    if (m_pet) {
        detail::showPetFrame(m_pet->getChildAs<rt::MovieClip>("mc1"));
        detail::showPetFrame(m_pet->getChildAs<rt::MovieClip>("mc2"));
    }

    m_btnShow = detail::requiredChild<rt::DisplayObject>(main, "btnShow");
    m_btn1 = detail::requiredChild<rt::DisplayObject>(main, "btn1");
    m_btn2 = detail::requiredChild<rt::DisplayObject>(main, "btn2");
    m_btn3 = detail::requiredChild<rt::DisplayObject>(main, "btn3");
    // Entries can be null when a button is not found, so the loops over this list check each one.
    m_btnList = {m_btn1, m_btn2, m_btn3};

    if (m_pet) {
        m_dress1 = FreshDressUtils::partClip(m_pet, "p1");
        m_dress2 = FreshDressUtils::partClip(m_pet, "p2");
        m_dress3 = FreshDressUtils::partClip(m_pet, "p3");
    }
    for (const auto& dress : {m_dress1, m_dress2, m_dress3}) {
        if (!dress) continue;
        dress->gotoAndStop(1);
        dress->setButtonMode(true);
    }

    m_petDressController = detail::requiredChild<DressControllerPanel>(main, "petDressController");
    if (m_petDressController) m_petDressController->showDressIndex(1);

    for (const auto& button : m_btnList)
        if (auto sprite = std::dynamic_pointer_cast<rt::Sprite>(button)) sprite->setButtonMode(true);

    if (m_btnShow) m_eventMap.addListener(m_btnShow, rt::MouseEvent::CLICK, rt::Listener(this, &GameStep14::onShowClick));
    if (m_btn1) m_eventMap.addListener(m_btn1, rt::MouseEvent::CLICK, rt::Listener(this, &GameStep14::onSelectClick1));
    if (m_btn2) m_eventMap.addListener(m_btn2, rt::MouseEvent::CLICK, rt::Listener(this, &GameStep14::onSelectClick2));
    if (m_btn3) m_eventMap.addListener(m_btn3, rt::MouseEvent::CLICK, rt::Listener(this, &GameStep14::onSelectClick3));
    if (m_petDressController)
        m_eventMap.addListener(m_petDressController, ParamEvent::PARAM_EVENT,
                               rt::Listener(this, &GameStep14::onSelectPartHandler));
    for (const auto& dress : {m_dress1, m_dress2, m_dress3})
        if (dress) m_eventMap.addListener(dress, rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &GameStep14::onDressHandler));

    FreshDressUtils::freshDress(m_pet);

    // If play runs again, the helpers of the previous run must go first, or they would stay in the
    // list beside the new ones.
    disposeHelps();
    for (const auto& button : m_btnList) {
        if (!button) continue;
        auto help = std::make_shared<ElasticBtnHelps>();
        help->setData(button);
        // The list owns the helper; without it the helper could be destroyed at the end of this
        // pass.
        m_helpList.push_back(help);
    }
}

void GameStep14::onShowClick() {
    // The listeners go first, so another click on the button cannot send NEXT_GAME a second time.
    dispose();
    API::eventListener().send(GameType::NEXT_GAME);
    MusicController::getInstance()->playSound(MusicNameDefined::btn_click, 1);
}

void GameStep14::onSelectClick1() { selectPage(1); }
void GameStep14::onSelectClick2() { selectPage(2); }
void GameStep14::onSelectClick3() { selectPage(3); }

void GameStep14::selectPage(int page) {
    if (!m_petDressController) return;
    // The page is chosen before the panel is shown, so it does not open on the previous one.
    m_petDressController->showDressIndex(page);
    m_petDressController->show();
    MusicController::getInstance()->playSound(MusicNameDefined::BTN_show, 1);
}

void GameStep14::onSelectPartHandler(ParamEvent& event) {
    const std::string type = event.dataType().value_or("");
    // A missing type has become an empty string and is dropped here, before front() could read it.
    // Type "p2" with the number 4 sets data["p2"] to 4; a type that does not begin with p changes
    // nothing.
    if (type.empty() || type.front() != 'p') return;
    DataVo::data()[type] = BusEvent::toInt(event.data());
    FreshDressUtils::freshDress(m_pet);
}

void GameStep14::onDressHandler(rt::Event& event) {
    auto part = event.currentTargetAs<rt::MovieClip>();
    if (!part) return;
    auto help = std::make_shared<DressIngItemHelp>();
    // Listening and filing come before setData, so a CHANGE sent while it runs would already find
    // its handler and its entry in the list. The list also keeps the helper alive after this
    // method returns.
    help->addEventListener(rt::Event::CHANGE, rt::Listener(this, &GameStep14::onChangeHandler));
    m_dressingList.push_back(help);
    help->setData(m_main, m_pet, part);
}

void GameStep14::onChangeHandler(rt::Event& event) {
    auto help = event.currentTargetAs<DressIngItemHelp>();
    if (help) {
        help->removeEventListener(rt::Event::CHANGE, rt::Listener(this, &GameStep14::onChangeHandler));
        // The local pointer still holds the helper, so dropping it from the list does not destroy
        // it in the middle of its own event.
        std::erase(m_dressingList, help);
    }
    if (m_petDressController) m_petDressController->refreshPanel();
    FreshDressUtils::freshDress(m_pet);
}

void GameStep14::disposeHelps() {
    for (const auto& help : m_helpList) help->dispose();
    m_helpList.clear();
}

void GameStep14::dispose() {
    m_eventMap.removeAllListener();
    if (m_petDressController) m_petDressController->dispose();
    disposeHelps();
    for (const auto& help : m_dressingList) {
        // The listener comes off before the helper is disposed; a CHANGE sent from there would
        // otherwise reach onChangeHandler, which erases from the list this loop is walking.
        help->removeEventListener(rt::Event::CHANGE, rt::Listener(this, &GameStep14::onChangeHandler));
        help->dispose();
    }
    m_dressingList.clear();
}

} // namespace game
