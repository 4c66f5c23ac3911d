/*
 * Takes the title scene from its intro to the next scene. play() hooks a handler near the end of
 * the intro, which stops the clip and makes the play button live. A click leads to playGameHd(),
 * at once where adverts are not supported, otherwise when the interstitial is dismissed or fails
 * to load. playGameHd() undoes the mute and the flag set for the advert, then sends NEXT_GAME.
 */
#include "steps/HomeGameStep.h"

#include "ads/AdMobAsV3.h"
#include "common/API.h"
#include "common/HandlerAction.h"
#include "dialogs/PrivacyPolicy.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/time/Delayed.h"
#include "shell/FrameUtils.h"
#include "shell/GameMain.h"
#include "shell/SceneChildren.h"
#include "sound/MusicController.h"
#include "sound/MusicNameDefined.h"

namespace game {

void HomeGameStep::play(std::shared_ptr<rt::MovieClip> main) {
    m_stepMC = detail::requiredChild<rt::MovieClip>(main, "stepMC");
    // With no clip nothing is hooked, and m_stepMC stays null, which endScript() and dispose()
    // test for.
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
    PrivacyPolicy::INS()->hideBar(); // a consent answer still on its way shows no bar
    auto document = GameMain::current();
    auto adMob = document ? document->adMob : nullptr;
    if (!adMob || !adMob->isSupported()) {
        playGameHd();
        return;
    }
    // Muted through the advert; the flag then keeps the sound gate and the resume panel shut.
    document->activateSound(false);
    document->preloaderActive = true;
    // Dismissal and failure share one handler, so the game moves on either way. Both are
    // registered before the advert is requested, so that an early answer is not missed.
    adMob->addEventListener(AdMobAsV3::SCREEN_DISMISSED, rt::Listener(this, &HomeGameStep::playGameHd));
    adMob->addEventListener(AdMobAsV3::FAILED_LOAD, rt::Listener(this, &HomeGameStep::playGameHd));
    adMob->showInterstitialAd(true);
}

void HomeGameStep::playGameHd() {
    auto document = GameMain::current();
    auto adMob = document ? document->adMob : nullptr;
    // On the direct path there is no supported adMob, so the flag and the sound are left alone.
    // After an advert both listeners go together, so that the other outcome does not send
    // NEXT_GAME again.
    if (adMob && adMob->isSupported() && adMob->hasEventListener(AdMobAsV3::SCREEN_DISMISSED)) {
        document->preloaderActive = false; // first: the gate is shut while it is set
        adMob->removeEventListener(AdMobAsV3::SCREEN_DISMISSED, rt::Listener(this, &HomeGameStep::playGameHd));
        adMob->removeEventListener(AdMobAsV3::FAILED_LOAD, rt::Listener(this, &HomeGameStep::playGameHd));
        document->activateSound(true);
    }
    API::eventListener().send(GameType::NEXT_GAME);
    MusicController::getInstance()->playSound(MusicNameDefined::btn_click, 1);
}

void HomeGameStep::dispose() {
    if (!m_stepMC) return;
    if (auto button = m_stepMC->getChildByName("btnPlay"))
        button->removeEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &HomeGameStep::onPlayGame));
}

} // namespace game
