#pragma once
#include <memory>

#include "runtime/core/MovieClip.h"
#include "shell/IGameStep.h"
#include "ui/EventMap.h"
#include "ui/ProgressBar.h"

namespace game {

// A grooming scene without a press cycle; its listeners go through m_eventMap, released in
// dispose. Same children and next-button behaviour as BaseGameStep.
class NormalBaseGameStep : public IGameStep {
public:
    void play(std::shared_ptr<rt::MovieClip> main) override;
    void dispose() override;

protected:
    void showProgessBar();
    void showNext();

    EventMap m_eventMap;
    std::shared_ptr<rt::MovieClip> m_main;
    std::shared_ptr<rt::MovieClip> m_pet;
    std::shared_ptr<rt::InteractiveObject> m_nextBtn;
    std::shared_ptr<ProgressBar> m_progressBar;
    bool m_isShowProgressBar = false;

private:
    void onNextGameClick();
    bool m_isShow = false;
};

} // namespace game
