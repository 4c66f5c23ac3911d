/*
 * The ending that grooming scenes share. A scene takes its children, hides the bar and the button,
 * shows the bar when work begins and the button when it is done; the click then hands over to the
 * sequencer through NEXT_GAME. Two flags keep the bar and the button from being shown twice.
 */
#include "shell/NextButtonStep.h"

#include "common/API.h"
#include "runtime/core/Pointer.h"
#include "shell/SceneChildren.h"
#include "sound/MusicController.h"
#include "sound/MusicNameDefined.h"

namespace game {

void NextButtonStep::takeChildren(std::shared_ptr<rt::MovieClip> main) {
    m_main = std::move(main);
    m_pet = detail::requiredChild<rt::MovieClip>(m_main, "pet");
    detail::showPetFrame(m_pet);
    m_nextBtn = detail::requiredChild<rt::InteractiveObject>(m_main, "btnNext");
    m_progressBar = detail::requiredChild<ProgressBar>(m_main, "progressBar");
}

void NextButtonStep::hideProgressAndNext() {
    if (m_progressBar) {
        m_progressBar->setVisible(false);
        m_progressBar->init();
    }
    if (m_nextBtn) m_nextBtn->setVisible(false);
}

void NextButtonStep::showProgessBar() {
    // Once the next button is out, late progress must not bring the bar back.
    if (m_isShow) return;
    if (!m_isShowProgressBar) {
        m_isShowProgressBar = true;
        if (m_progressBar) {
            m_progressBar->show();
            m_progressBar->setValue(0);
        }
    }
}

void NextButtonStep::showNext() {
    if (m_isShow) return;
    m_isShow = true;
    // A tool hung on the pointer hides the system one, which the player needs again for the
    // button.
    rt::Mouse::show();
    hideProgressBarWhenDone();
    if (m_nextBtn) {
        m_nextBtn->setVisible(true);
        if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(m_nextBtn)) clip->gotoAndPlay(1);
    }
    MusicController::current()->playSound(MusicNameDefined::BTN_show, 1);
}

void NextButtonStep::hideProgressBarWhenDone() {
    if (m_progressBar) m_progressBar->hide();
}

void NextButtonStep::goNextGame() {
    MusicController::current()->playSound(MusicNameDefined::btn_hide, 1);
    // Listeners go before the event is sent, since its handler may replace this scene; no member
    // is touched afterwards.
    dispose();
    API::eventListener().send(GameType::NEXT_GAME);
}

} // namespace game
