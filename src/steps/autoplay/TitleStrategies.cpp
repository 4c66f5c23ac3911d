// The headless player's hands for the title and the pet choice.
#include <cstdlib>
#include <string>

#include "runtime/core/DisplayObject.h"
#include "steps/autoplay/PlayHelpers.h"
#include "steps/autoplay/Players.h"

namespace game {

namespace {

constexpr double kRetryMs = 1500;

// Taps the play button once the title animation has brought it in; taps again if nothing moves.
class TitlePlay : public AutoplayStrategy {
public:
    void step(AutoplayContext& c) override {
        if (c.sceneMs < kVeilMs || c.sceneMs < m_nextTry) return;
        auto button = c.find("stepMC.btnPlay");
        if (!button || !button->visible()) return;
        c.click(*button);
        m_nextTry = c.sceneMs + kRetryMs;
    }

private:
    double m_nextTry = 0;
};

// Chooses a puppy, a different one on each pass: puppy 5 first, or $PUPPY_AUTOPLAY_PET (1..11).
class PetChoicePlay : public AutoplayStrategy {
public:
    void step(AutoplayContext& c) override {
        if (c.sceneMs < kVeilMs || c.sceneMs < m_nextTry) return;
        const int puppy = 1 + (firstPuppy() - 1 + 5 * (c.pass - 1)) % 11;
        auto button = c.find("p" + std::to_string(puppy));
        if (!button) button = c.find("p1");
        if (!button) return;
        c.click(*button);
        m_nextTry = c.sceneMs + kRetryMs;
    }

private:
    static int firstPuppy() {
        const char* chosen = std::getenv("PUPPY_AUTOPLAY_PET");
        const int n = chosen ? std::atoi(chosen) : 0;
        return n >= 1 && n <= 11 ? n : 5;
    }
    double m_nextTry = 0;
};

} // namespace

std::unique_ptr<AutoplayStrategy> makeTitlePlay() { return std::make_unique<TitlePlay>(); }
std::unique_ptr<AutoplayStrategy> makePetChoicePlay() { return std::make_unique<PetChoicePlay>(); }

} // namespace game
