#include "steps/HomeGameStep.h"

#include "common/API.h"
#include "common/HandlerAction.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/time/Delayed.h"
#include "shell/FrameUtils.h"
#include "shell/SceneChildren.h"
#include "shell/StepRegistry.h"
#include "sound/MusicController.h"
#include "sound/MusicNameDefined.h"

namespace game {

namespace {
const bool registered = StepRegistry::add<HomeGameStep>(0, "HomeGameStep");
} // namespace

void HomeGameStep::play(std::shared_ptr<rt::MovieClip> main) {
    m_stepMC = detail::requiredChild<rt::MovieClip>(main, "stepMC");
    if (!m_stepMC) return;
    FrameUtils::frameHandler(m_stepMC, m_stepMC->totalFrames() - 1,
                             HandlerAction::make(rt::whileAlive(this, &HomeGameStep::endScript)));
}

void HomeGameStep::endScript() {
    if (!m_stepMC) return;
    m_stepMC->stop();
    auto button = m_stepMC->getChildByName("btnPlay");
    if (!button) {
        rt::trace("missing child \"btnPlay\" in stepMC");
        return;
    }
    button->addEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &HomeGameStep::onPlayGame));
}

void HomeGameStep::onPlayGame() {
    rt::trace("nextGame");
    // Joins with the privacy screen: PrivacyPolicy::INS()->hideBar().
    //
    // Joins with the advert manager (AdMobAsV3): where it reports isSupported(),
    //   GameMain::activateSound(false); preloaderActive = true;
    //   subscribe playGameHd to SCREEN_DISMISSED and FAILED_LOAD; showInterstitialAd(true);
    // and return; playGameHd then clears the flag, unsubscribes and activateSound(true) first.
    // Without advert support play moves on at once:
    playGameHd();
}

void HomeGameStep::playGameHd() {
    API::eventListener().send(GameType::NEXT_GAME);
    MusicController::getInstance()->playSound(MusicNameDefined::btn_click, 1);
}

void HomeGameStep::dispose() {
    if (!m_stepMC) return;
    if (auto button = m_stepMC->getChildByName("btnPlay"))
        button->removeEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &HomeGameStep::onPlayGame));
}

} // namespace game
