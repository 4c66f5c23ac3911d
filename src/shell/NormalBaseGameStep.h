#pragma once
#include <memory>

#include "runtime/core/MovieClip.h"
#include "shell/NextButtonStep.h"
#include "ui/EventMap.h"

namespace game {

// A grooming scene without a press cycle; its listeners go through m_eventMap, released in
// dispose. Same children and next-button behaviour as BaseGameStep.
class NormalBaseGameStep : public NextButtonStep {
public:
    void play(std::shared_ptr<rt::MovieClip> main) override;
    void dispose() override;

protected:
    EventMap m_eventMap;

private:
    void onNextGameClick();
};

} // namespace game
