#pragma once
#include <memory>

#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"
#include "shell/IGameStep.h"
#include "ui/ProgressBar.h"

namespace game {

// A grooming scene with a press cycle: while the pointer is held down anywhere, onEnterFrame
// runs once per tick. Children used: "pet" (shows frame petNo), "btnNext", "progressBar".
// Subclasses override play / onMouseDown / onMouseUp / dispose and call the base first.
class BaseGameStep : public IGameStep {
public:
    void play(std::shared_ptr<rt::MovieClip> main) override;
    void dispose() override;

protected:
    virtual void onMouseDown(rt::Event& event);
    // The per-tick work while pressed; empty here.
    virtual void onEnterFrame(rt::Event& event);
    virtual void onMouseUp(rt::Event& event);
    // Call when progress is first made: shows the bar once (value reset to 0).
    void showProgessBar();
    // Call when the work is done: hides the bar, shows the next button with "pop"; once only.
    void showNext();

    std::shared_ptr<rt::MovieClip> m_main;
    std::shared_ptr<rt::MovieClip> m_pet;
    std::shared_ptr<rt::InteractiveObject> m_nextBtn;
    std::shared_ptr<ProgressBar> m_progressBar;
    bool m_isShowProgressBar = false;
    bool m_hasComplete = false;

private:
    void onNextGameClick();
    bool m_isShow = false;
};

} // namespace game
