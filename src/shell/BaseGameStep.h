#pragma once
#include <memory>

#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"
#include "shell/NextButtonStep.h"

namespace game {

// A grooming scene with a press cycle: while the pointer is held down anywhere, onEnterFrame
// runs once per tick. Children used: "pet" (shows frame petNo), "btnNext", "progressBar".
// Subclasses override play / onMouseDown / onMouseUp / dispose and call the base first.
class BaseGameStep : public NextButtonStep {
public:
    void play(std::shared_ptr<rt::MovieClip> main) override;
    void dispose() override;

protected:
    virtual void onMouseDown(rt::Event& event);
    // The per-tick work while pressed; empty here.
    virtual void onEnterFrame(rt::Event& event);
    virtual void onMouseUp(rt::Event& event);

    bool m_hasComplete = false;

private:
    void onNextGameClick();
};

} // namespace game
