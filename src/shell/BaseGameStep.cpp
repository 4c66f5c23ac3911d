/*
 * Runs the press cycle of a scene through listeners on the stage. play() installs the lasting
 * press listener; each press adds the release listener and, until the scene is complete, the
 * per-tick one, and the release takes both off again. The tool, if one was taken, is told of both
 * ends of the press. dispose() removes whatever is still attached, even in the middle of a press.
 */
#include "shell/BaseGameStep.h"

#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"

namespace game {

void BaseGameStep::play(std::shared_ptr<rt::MovieClip> main) {
    takeChildren(std::move(main));
    if (m_nextBtn) m_nextBtn->addEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &BaseGameStep::onNextGameClick));
    hideProgressAndNext();
    // A press anywhere counts, on the next button too.
    rt::Runtime::current().stage().addEventListener(rt::MouseEvent::MOUSE_DOWN,
                                                    rt::Listener(this, &BaseGameStep::onMouseDown));
}

void BaseGameStep::hideOverNextButton(std::vector<std::shared_ptr<rt::DisplayObject>> tools) {
    if (m_nextBtn) m_mouseHelp->setData(m_nextBtn, std::move(tools));
}

void BaseGameStep::onMouseDown(rt::Event&) {
    auto& stage = rt::Runtime::current().stage();
    // A completed scene still reports presses to the tool but gets no per-tick work.
    if (!m_hasComplete) stage.addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &BaseGameStep::onEnterFrame));
    // Listening on the stage catches a release away from where the press began.
    stage.addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &BaseGameStep::onMouseUp));
    if (m_pressTool) m_pressTool(true);
}

void BaseGameStep::onEnterFrame(rt::Event&) {}

void BaseGameStep::onMouseUp(rt::Event&) {
    auto& stage = rt::Runtime::current().stage();
    stage.removeEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &BaseGameStep::onMouseUp));
    stage.removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &BaseGameStep::onEnterFrame));
    if (m_pressTool) m_pressTool(false);
}

void BaseGameStep::onNextGameClick() {
    // Taken off before moving on, so a second click on this button cannot advance the game again.
    if (m_nextBtn)
        m_nextBtn->removeEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &BaseGameStep::onNextGameClick));
    goNextGame();
}

void BaseGameStep::dispose() {
    // Without a current runtime there is no stage to detach from; the button and the hide helper
    // are still cleaned up below.
    if (auto* runtime = rt::Runtime::currentOrNull()) {
        auto& stage = runtime->stage();
        stage.removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &BaseGameStep::onMouseDown));
        stage.removeEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &BaseGameStep::onMouseUp));
        stage.removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &BaseGameStep::onEnterFrame));
        CursorManager::current()->setIsDrag(false);
    }
    if (m_nextBtn)
        m_nextBtn->removeEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &BaseGameStep::onNextGameClick));
    m_mouseHelp->dispose();
}

} // namespace game
