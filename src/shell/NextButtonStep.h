#pragma once
#include <memory>

#include "runtime/core/MovieClip.h"
#include "shell/IGameStep.h"
#include "ui/ProgressBar.h"

namespace game {

// What both grooming scene bases share: the children "pet" (shows frame petNo), "btnNext" and
// "progressBar", the bar shown when work starts, and the next button shown once it is done.
// Each base registers the next button's click in its own way and ends it with goNextGame.
class NextButtonStep : public IGameStep {
protected:
    // Takes the three children; the pet goes to its frame.
    void takeChildren(std::shared_ptr<rt::MovieClip> main);
    // The bar and the next button start hidden.
    void hideProgressAndNext();
    // Call when progress is first made: shows the bar once (value reset to 0).
    void showProgessBar();
    // Call when the work is done: hides the bar, shows the next button with "pop"; once only.
    void showNext();
    // The next button was clicked (its listener already dropped): "hide", dispose, NEXT_GAME.
    void goNextGame();
    // How the bar leaves when the work is done: at once here.
    virtual void hideProgressBarWhenDone();

    std::shared_ptr<rt::MovieClip> m_main;
    std::shared_ptr<rt::MovieClip> m_pet;
    std::shared_ptr<rt::InteractiveObject> m_nextBtn;
    std::shared_ptr<ProgressBar> m_progressBar;
    bool m_isShowProgressBar = false;

private:
    bool m_isShow = false;
};

} // namespace game
