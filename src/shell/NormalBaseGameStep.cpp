/*
 * Ties the next button's click to goNextGame through m_eventMap. The listener is removed before
 * goNextGame runs, so a second click cannot send NEXT_GAME again.
 */
#include "shell/NormalBaseGameStep.h"

namespace game {

void NormalBaseGameStep::play(std::shared_ptr<rt::MovieClip> main) {
    takeChildren(std::move(main));
    if (m_nextBtn)
        m_eventMap.addListener(m_nextBtn, rt::MouseEvent::CLICK, rt::Listener(this, &NormalBaseGameStep::onNextGameClick));
    hideProgressAndNext();
}

void NormalBaseGameStep::onNextGameClick() {
    if (m_nextBtn)
        m_eventMap.removeListener(m_nextBtn, rt::MouseEvent::CLICK,
                                  rt::Listener(this, &NormalBaseGameStep::onNextGameClick));
    goNextGame();
}

void NormalBaseGameStep::dispose() { m_eventMap.removeAllListener(); }

} // namespace game
