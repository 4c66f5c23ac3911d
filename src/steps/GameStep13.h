#pragma once
#include <memory>
#include <vector>

#include "runtime/core/MovieClip.h"
#include "runtime/core/Sprite.h"
#include "shell/BaseGameStep.h"
#include "tools/PetLoveCircle.h"

namespace game {

// The heart that rises from a found petting spot (linked class "Heart", 80 frames): it plays
// once and takes itself off its parent on its last frame.
class Heart : public rt::MovieClip {
public:
    static constexpr int kLastFrame = 80;
    void constructed() override;
};

// The petting scene (scene 13): a tilting hand replaces the pointer; one of the pet's
// PetLoveCircle spots, picked at random, answers a press with a heart. When every active spot is
// found the hand goes, the next button shows and the bar leaves half a second later.
class GameStep13 : public BaseGameStep {
public:
    static constexpr int total = 1;
    static constexpr int loveFrame = 1;
    static constexpr double kBarHideDelayMs = 500;

    void play(std::shared_ptr<rt::MovieClip> main) override;

    // The active spots not found yet.
    const std::vector<std::shared_ptr<PetLoveCircle>>& circleList() const { return m_circleList; }

protected:
    void onEnterFrame(rt::Event& event) override;
    void hideProgressBarWhenDone() override;

private:
    void chooseSpots();

    std::shared_ptr<rt::Sprite> m_hands;
    std::vector<std::shared_ptr<PetLoveCircle>> m_circleList;
};

} // namespace game
