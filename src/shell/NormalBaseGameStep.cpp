#include "shell/NormalBaseGameStep.h"

#include "runtime/core/Pointer.h"
#include "shell/API.h"
#include "shell/SceneChildren.h"
#include "sound/MusicController.h"
#include "sound/MusicNameDefined.h"

namespace game {

void NormalBaseGameStep::play(std::shared_ptr<rt::MovieClip> main) {
    m_main = std::move(main);
    m_pet = detail::requiredChild<rt::MovieClip>(m_main, "pet");
    detail::showPetFrame(m_pet);
    m_nextBtn = detail::requiredChild<rt::InteractiveObject>(m_main, "btnNext");
    m_progressBar = detail::requiredChild<ProgressBar>(m_main, "progressBar");
    if (m_nextBtn)
        m_eventMap.addListener(m_nextBtn, rt::MouseEvent::CLICK, rt::Listener(this, &NormalBaseGameStep::onNextGameClick));
    if (m_progressBar) {
        m_progressBar->setVisible(false);
        m_progressBar->init();
    }
    if (m_nextBtn) m_nextBtn->setVisible(false);
}

void NormalBaseGameStep::showProgessBar() {
    if (m_isShow) return;
    if (!m_isShowProgressBar) {
        m_isShowProgressBar = true;
        if (m_progressBar) {
            m_progressBar->show();
            m_progressBar->setValue(0);
        }
    }
}

void NormalBaseGameStep::showNext() {
    if (m_isShow) return;
    m_isShow = true;
    rt::Mouse::show();
    if (m_progressBar) m_progressBar->hide();
    if (m_nextBtn) {
        m_nextBtn->setVisible(true);
        if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(m_nextBtn)) clip->gotoAndPlay(1);
    }
    MusicController::getInstance()->playSound(MusicNameDefined::BTN_show, 1);
}

void NormalBaseGameStep::onNextGameClick() {
    if (m_nextBtn)
        m_eventMap.removeListener(m_nextBtn, rt::MouseEvent::CLICK,
                                  rt::Listener(this, &NormalBaseGameStep::onNextGameClick));
    MusicController::getInstance()->playSound(MusicNameDefined::btn_hide, 1);
    dispose();
    API::eventListener().send(GameType::NEXT_GAME);
}

void NormalBaseGameStep::dispose() { m_eventMap.removeAllListener(); }

} // namespace game
