#pragma once
#include <memory>

#include "shell/NormalBaseGameStep.h"
#include "tools/Beat.h"

namespace game {

// The flies scene (scene 2): every press swings the swatter "beat"; each fly it strikes counts
// one step; the scene is done when every fly collected at the start is gone.
class GameStep2 : public NormalBaseGameStep {
public:
    static constexpr const char* MUSIC_BEAT = "musicBeat";

    void play(std::shared_ptr<rt::MovieClip> main) override;
    void dispose() override;

    const HouseFlyList& houseFlies() const { return *m_houseFlyList; }

private:
    void onMouseDown();
    void onChangeHandler();
    void releaseSwatter();

    std::shared_ptr<HouseFlyList> m_houseFlyList = std::make_shared<HouseFlyList>();
    std::shared_ptr<Beat> m_beat;
};

} // namespace game
