// The title's play button and the pet choice.
#include <gtest/gtest.h>

#include "common/API.h"
#include "common/DataVo.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Pointer.h"
#include "runtime/testing/Harness.h"
#include "steps/GameStep1.h"
#include "steps/HomeGameStep.h"

namespace game {
namespace {

std::string manifest() {
    std::string yaml = R"(
symbols:
  PlayButton:
    type: button
    up: {shape: {rect: [-50, -20, 100, 40], fill: "#00aa00"}}
  Intro:
    frames: 5
    layers:
      - keyframes:
          - {frame: 1, symbol: PlayButton, name: btnPlay, x: 512, y: 600}
  TitleMain:
    layers:
      - keyframes:
          - {frame: 1, symbol: Intro, name: stepMC}
  Puppy:
    type: button
    up: {shape: {rect: [0, 0, 60, 60], fill: "#ccaa88"}}
  Hand:
    layers:
      - keyframes:
          - {frame: 1, shape: {rect: [-40, -40, 80, 80], fill: "#ffddcc"}}
  ChoiceMain:
    layers:
)";
    // Puppies are 60 wide and set 80 apart, so they never overlap: p1 covers x 80 to 140 and p11
    // covers 880 to 940, all at y 100 to 160.
    for (int i = 1; i <= 11; ++i)
        yaml += "      - keyframes:\n          - {frame: 1, symbol: Puppy, name: p" + std::to_string(i) +
                ", x: " + std::to_string(i * 80) + ", y: 100}\n";
    // The hand's box is centred on its origin, so once it follows the pointer it covers the very
    // point being tapped.
    yaml += "      - keyframes:\n          - {frame: 1, symbol: Hand, name: hands, x: 500, y: 500}\n";
    return yaml;
}

class TitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Library::install(rt::Library::fromText({{"title.yaml", manifest()}}, "/nonexistent"));
        // The step is disposed of while its own event is still being handled, so it has to survive
        // that. The pointer is null until start has run, hence the check.
        API::eventListener().add(GameType::NEXT_GAME, rt::Listener::function("sequencer", [this](rt::Event&) {
                                     ++nextGames;
                                     if (step) step->dispose(); // as the sequencer does
                                 }));
    }
    // The step is stored before play is called, so the listener would find it even if the event
    // came from within play.
    template <class Step>
    std::shared_ptr<rt::MovieClip> start(const std::string& symbol) {
        auto main = h.add(rt::Library::createAs<rt::MovieClip>(symbol));
        step = std::make_shared<Step>();
        step->play(main);
        return main;
    }
    // Declared before the step, so it is built first and destroyed last.
    rt::testing::Harness h;
    std::shared_ptr<IGameStep> step;
    int nextGames = 0;
};

TEST_F(TitleTest, PlayAnswersOnlyOnceTheIntroHasReachedItsLastFrame) {
    auto main = start<HomeGameStep>("TitleMain");
    auto intro = main->getChildAs<rt::MovieClip>("stepMC");
    h.tick();
    ASSERT_LT(intro->currentFrame(), 5);
    h.click(512, 600);
    EXPECT_EQ(nextGames, 0);
    // Four ticks would take the intro from frame 1 to 5; the extra ones show that it stops there
    // instead of wrapping round to frame 1.
    h.tick(6);
    EXPECT_EQ(intro->currentFrame(), 5); // and it stays on its last frame
    EXPECT_FALSE(intro->isPlaying());
    h.click(512, 600);
    EXPECT_EQ(nextGames, 1);
}

TEST_F(TitleTest, PlayTappedTwiceMovesOnOnce) {
    start<HomeGameStep>("TitleMain");
    h.tick(6);
    h.click(512, 600);
    // The first click has already disposed of the step through the fixture's listener, so this one
    // must find nothing that answers.
    h.click(512, 600);
    EXPECT_EQ(nextGames, 1);
    EXPECT_TRUE(h.logContains("nextGame"));
}

TEST(PetChoiceTest, TheTappedPuppyBecomesThePet) {
    // The first and the last puppy, plus 10: p1 is also the beginning of the names p10 and p11, so
    // a number read from one digit would give the wrong pet.
    for (int puppy : {1, 10, 11}) {
        rt::testing::Harness local;
        rt::Library::install(rt::Library::fromText({{"title.yaml", manifest()}}, "/nonexistent"));
        int sent = 0;
        // Unlike the fixture's listener, this one only counts and does not dispose of the step, so
        // the step itself has to end the choice after the first tap.
        API::eventListener().add(GameType::NEXT_GAME, rt::Listener::function("count", [&](rt::Event&) { ++sent; }));
        auto main = local.add(rt::Library::createAs<rt::MovieClip>("ChoiceMain"));
        auto choice = std::make_shared<GameStep1>();
        choice->play(main);
        auto hands = main->getChildByName("hands");
        EXPECT_FALSE(rt::Mouse::visible());
        // This is the middle of the puppy's 60 by 60 button: puppy 10 starts at x 800, so the tap
        // goes to (830, 130).
        local.pointerMove(puppy * 80 + 30, 130); // the hand over the button lets the tap through
        local.tick();
        EXPECT_DOUBLE_EQ(hands->x(), puppy * 80 + 30);
        local.click(puppy * 80 + 30, 130);
        EXPECT_EQ(DataVo::petNo(), puppy);
        EXPECT_EQ(sent, 1);
        EXPECT_TRUE(rt::Mouse::visible());
        local.pointerMove(10, 10);
        local.tick();
        EXPECT_DOUBLE_EQ(hands->x(), puppy * 80 + 30); // the hand no longer follows
        // Taps the middle of p1, at (110, 130). For puppy 1 that is the same button again, for the
        // others a different one; neither may count.
        local.click(80 + 30, 130);
        EXPECT_EQ(sent, 1); // the choice is over
    }
}

} // namespace
} // namespace game
