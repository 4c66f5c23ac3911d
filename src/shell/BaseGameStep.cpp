#include "shell/BaseGameStep.h"

#include "runtime/core/Pointer.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "shell/API.h"
#include "shell/SceneChildren.h"
#include "sound/MusicController.h"
#include "sound/MusicNameDefined.h"
#include "ui/CursorManager.h"

namespace game {

void BaseGameStep::play(std::shared_ptr<rt::MovieClip> main) {
    m_main = std::move(main);
    m_pet = detail::requiredChild<rt::MovieClip>(m_main, "pet");
    detail::showPetFrame(m_pet);
    m_nextBtn = detail::requiredChild<rt::InteractiveObject>(m_main, "btnNext");
    m_progressBar = detail::requiredChild<ProgressBar>(m_main, "progressBar");
    if (m_nextBtn) m_nextBtn->addEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &BaseGameStep::onNextGameClick));
    if (m_progressBar) {
        m_progressBar->setVisible(false);
        m_progressBar->init();
    }
    if (m_nextBtn) m_nextBtn->setVisible(false);
    // A press anywhere counts, on the next button too.
    rt::Runtime::current().stage().addEventListener(rt::MouseEvent::MOUSE_DOWN,
                                                    rt::Listener(this, &BaseGameStep::onMouseDown));
}

void BaseGameStep::onMouseDown(rt::Event&) {
    auto& stage = rt::Runtime::current().stage();
    if (!m_hasComplete) stage.addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &BaseGameStep::onEnterFrame));
    stage.addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &BaseGameStep::onMouseUp));
}

void BaseGameStep::onEnterFrame(rt::Event&) {}

void BaseGameStep::onMouseUp(rt::Event&) {
    auto& stage = rt::Runtime::current().stage();
    stage.removeEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &BaseGameStep::onMouseUp));
    stage.removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &BaseGameStep::onEnterFrame));
}

void BaseGameStep::showProgessBar() {
    if (m_isShow) return;
    if (!m_isShowProgressBar) {
        m_isShowProgressBar = true;
        if (m_progressBar) {
            m_progressBar->show();
            m_progressBar->setValue(0);
        }
    }
}

void BaseGameStep::showNext() {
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

void BaseGameStep::onNextGameClick() {
    if (m_nextBtn)
        m_nextBtn->removeEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &BaseGameStep::onNextGameClick));
    MusicController::getInstance()->playSound(MusicNameDefined::btn_hide, 1);
    dispose();
    API::eventListener().send(GameType::NEXT_GAME);
}

void BaseGameStep::dispose() {
    if (auto* runtime = rt::Runtime::currentOrNull()) {
        auto& stage = runtime->stage();
        stage.removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &BaseGameStep::onMouseDown));
        stage.removeEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &BaseGameStep::onMouseUp));
        stage.removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &BaseGameStep::onEnterFrame));
        CursorManager::getInstance()->setIsDrag(false);
    }
    if (m_nextBtn)
        m_nextBtn->removeEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &BaseGameStep::onNextGameClick));
}

} // namespace game
