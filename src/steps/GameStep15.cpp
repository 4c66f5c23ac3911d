/*
 * Shows the dressed pet and turns clicks on its two buttons into requests sent through
 * API::eventListener(). play finds the parts, lets FreshDressUtils put the clothes on the pet and
 * registers the clicks in m_eventMap, which dispose empties again.
 */
#include "steps/GameStep15.h"

#include "common/API.h"
#include "dressup/FreshDressUtils.h"
#include "runtime/core/Event.h"
#include "shell/SceneChildren.h"
#include "sound/MusicController.h"
#include "sound/MusicNameDefined.h"
#include "ui/BtnMoreGame.h"

namespace game {

void GameStep15::play(std::shared_ptr<rt::MovieClip> main) {
    m_main = main;
    auto stepMC = detail::requiredChild<rt::MovieClip>(main, "stepMC");
    m_pet = detail::requiredChild<rt::MovieClip>(stepMC, "pet");
    if (m_pet) {
        detail::showPetFrame(m_pet->getChildAs<rt::MovieClip>("mc1"));
        detail::showPetFrame(m_pet->getChildAs<rt::MovieClip>("mc2"));
    }
    m_btnReplay = detail::requiredChild<rt::DisplayObject>(main, "btnReplay");
    // Optional, so a plain lookup is used and null is a normal result; the listener below is then
    // not added.
    m_btnMoreGame = main ? main->getChildByName("btnMoreGame") : nullptr;

    FreshDressUtils::freshDress(m_pet);

    if (m_btnReplay)
        m_eventMap.addListener(m_btnReplay, rt::MouseEvent::CLICK, rt::Listener(this, &GameStep15::onReplayHandler));
    if (m_btnMoreGame)
        m_eventMap.addListener(m_btnMoreGame, rt::MouseEvent::CLICK, rt::Listener(this, &GameStep15::onMoreGameHandler));
}

void GameStep15::onReplayHandler() {
    // Listeners go first, so a second click cannot send NEXT_GAME again while the scene is being
    // changed.
    dispose();
    API::eventListener().send(GameType::NEXT_GAME, 0, std::string("stay"));
    MusicController::getInstance()->playSound(MusicNameDefined::btn_click, 1);
}

void GameStep15::onMoreGameHandler() {
    // The drawn more-games button asks for the panel by itself; a second request would open
    // it twice.
    if (!std::dynamic_pointer_cast<BtnMoreGame>(m_btnMoreGame)) API::eventListener().send(GameType::MORE_GAME);
    MusicController::getInstance()->playSound(MusicNameDefined::btn_click, 1);
}

// Also called from onReplayHandler, so it must tolerate a second call when the scene is torn down
// afterwards.
void GameStep15::dispose() { m_eventMap.removeAllListener(); }

} // namespace game
