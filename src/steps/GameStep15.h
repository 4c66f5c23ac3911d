#pragma once
#include <memory>

#include "runtime/core/MovieClip.h"
#include "shell/IGameStep.h"
#include "ui/EventMap.h"

namespace game {

// The finale (scene 15): the dressed puppy bounces in "stepMC"; "btnReplay" starts again at
// the title, the optional "btnMoreGame" asks for the more-games panel.
class GameStep15 : public IGameStep {
public:
    void play(std::shared_ptr<rt::MovieClip> main) override;
    void dispose() override;

private:
    void onReplayHandler();
    void onMoreGameHandler();

    std::shared_ptr<rt::MovieClip> m_main;
    std::shared_ptr<rt::MovieClip> m_pet;
    std::shared_ptr<rt::DisplayObject> m_btnReplay;
    std::shared_ptr<rt::DisplayObject> m_btnMoreGame;
    EventMap m_eventMap;
};

} // namespace game
