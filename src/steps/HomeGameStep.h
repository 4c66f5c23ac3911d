#pragma once
#include <memory>

#include "runtime/core/MovieClip.h"
#include "shell/IGameStep.h"

namespace game {

// The title (scene 0): the intro "stepMC" plays and ends on its play button "btnPlay", which
// answers only from then on.
class HomeGameStep : public IGameStep {
public:
    void play(std::shared_ptr<rt::MovieClip> main) override;
    void dispose() override;

private:
    void endScript();
    void onPlayGame();
    void playGameHd();

    std::shared_ptr<rt::MovieClip> m_stepMC;
};

} // namespace game
