// The sponge's scrub sound, the shower's spray and the foam marks.
#include <gtest/gtest.h>

#include "runtime/assets/Library.h"
#include "runtime/media/Sound.h"
#include "runtime/testing/Harness.h"
#include "sound/MusicController.h"
#include "tools/Bubble.h"
#include "tools/FoamBubble.h"
#include "tools/Shower.h"
#include "tools/Sponge.h"
#include "ui/MathUtils.h"

namespace game {
namespace {

// The child names are part of what the classes need: the shower test looks up b by name to read
// its alpha, and renaming it here would break that lookup.
constexpr const char* kManifest = R"(
symbols:
  Sponge:
    class: Sponge
    layers:
      - keyframes:
          - {frame: 1, shape: {rect: [-20, -10, 40, 20], fill: "#ffee00"}}
  Shower:
    class: Shower
    layers:
      - keyframes:
          - {frame: 1, name: maskRect, shape: {rect: [0, 0, 100, 100], fill: "#000000"}}
      - keyframes:
          # The water: a wedge, so that part of its box is dry.
          - {frame: 1, name: b, shape: {path: "M 0 0 L 100 0 L 0 100 Z", fill: "#88ccff"}}
      - keyframes:
          - {frame: 1, name: a, shape: {circle: [0, 0, 10], fill: "#cccccc"}}
  FoamPuff:
    layers:
      - keyframes:
          - {frame: 1, shape: {circle: [0, 0, 10], fill: "#ffffff"}}
  FoamBubble:
    class: FoamBubble
    layers:
      - keyframes:
          - {frame: 1, symbol: FoamPuff, name: a}
)";

class WashingTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Library::install(rt::Library::fromText({{"washing.yaml", kManifest}}, "/nonexistent"));
        sounds = rt::SoundSystem::current();
        // The shower starts its sound when it joins the display, so both sounds have to be
        // registered before a test creates its tool.
        for (const char* name : {"sponge", "shower"}) sounds->add(name, "/nonexistent.wav", 500);
    }
    // Counts every start so far; an entry stays in the list after its sound has stopped.
    size_t plays(const std::string& name) { return sounds->fake()->entriesOf(name).size(); }

    rt::testing::Harness h;
    std::shared_ptr<rt::SoundSystem> sounds;
};

TEST_F(WashingTest, SpongeScrubSoundOnEveryThirdMoveOfMoreThanTenUnitsWhilePressed) {
    auto sponge = h.add(rt::Library::createAs<Sponge>("Sponge"));
    h.tick();
    // One tick's worth of input, with playsAfter as the running total of starts and not the starts
    // of that tick.
    struct Move {
        double dx;
        bool pressed;
        size_t playsAfter;
    };
    // Only pressed moves longer than 10 are counted, and the sound starts on counts 3 and 6.
    // Letting go does not reset the count: two moves come before the release and the third after
    // it. The diagonal one is about 11.3 long although neither of its parts exceeds 10.
    const Move moves[] = {
        {10, true, 0},  // exactly 10: not counted
        {11, true, 0},  // 1st
        {-11, true, 0}, // 2nd
        {50, false, 0}, // released: never counted
        {0, true, 0},
        {8, true, 1},   // 3rd (8 and 8 diagonally is more than 10): plays
        {30, true, 1},  // 4th
        {30, true, 1},  // 5th
        {30, true, 2},  // 6th: plays again
    };
    for (const auto& m : moves) {
        sponge->setIsMouseDown(m.pressed);
        sponge->setX(sponge->x() + m.dx);
        // The table has no column for y, so the row with dx 8 is recognised by its value; another
        // row with the same dx would move diagonally too.
        if (m.dx == 8) sponge->setY(sponge->y() + 8);
        h.tick();
        EXPECT_EQ(plays("sponge"), m.playsAfter) << "after a move of " << m.dx;
    }
}

TEST_F(WashingTest, SpongeLeansIntoItsMoveAndStandsUprightWhenStill) {
    auto sponge = h.add(rt::Library::createAs<Sponge>("Sponge"));
    h.tick();
    sponge->setX(sponge->x() + 40);
    h.tick();
    EXPECT_GT(sponge->rotation(), 0); // moving right: turns clockwise
    EXPECT_LT(sponge->rotation(), 90);
    // With no further move the lean has to die away completely, not just become smaller.
    h.tick(60);
    EXPECT_NEAR(sponge->rotation(), 0, 1e-6);
}

TEST_F(WashingTest, ShowerWashesOnlyAtFullStrengthAndItsSoundFollowsTheSpray) {
    auto shower = h.add(rt::Library::createAs<Shower>("Shower"));
    auto spray = shower->getChildByName("b");
    // Asks the controller anew at each call, so every check reads the volume of that moment.
    auto volume = [] { return MusicController::current()->getSoundVolume(Shower::musicName); };
    EXPECT_DOUBLE_EQ(spray->alpha(), 0);
    EXPECT_DOUBLE_EQ(volume(), 0);

    shower->setIsMouseDown(true);
    // The spray gains a tenth of its strength per tick, so after nine ticks it is near 0.9 and
    // must not wash yet. The volume has to equal the alpha exactly at every step, not just at the
    // ends.
    for (int t = 1; t <= 9; ++t) {
        h.tick();
        EXPECT_FALSE(shower->canWash()) << "tick " << t;
        EXPECT_DOUBLE_EQ(volume(), spray->alpha());
    }
    h.tick();
    EXPECT_TRUE(shower->canWash()); // ten ticks fade it in
    // Extra ticks while pressed must hold the alpha at 1 and not push it beyond.
    h.tick(5);
    EXPECT_DOUBLE_EQ(spray->alpha(), 1);

    shower->setIsMouseDown(false);
    // One tick after the release the strength is down to 0.9, and that alone ends the washing
    // although water is still visible.
    h.tick();
    EXPECT_FALSE(shower->canWash());
    EXPECT_NEAR(volume(), 0.9, 1e-9);
    h.tick(20);
    EXPECT_DOUBLE_EQ(spray->alpha(), 0);
    EXPECT_DOUBLE_EQ(volume(), 0);
}

TEST_F(WashingTest, ShowerWashTestsTheDrawnWaterNotItsBox) {
    auto shower = h.add(rt::Library::createAs<Shower>("Shower"));
    // Stage points have to be brought into the shower's coordinates: (310, 210) becomes (10, 10),
    // where x + y is below 100 and so on the wedge, while (390, 290) becomes (90, 90), beyond its
    // slanted edge.
    shower->setX(300);
    shower->setY(200);
    EXPECT_TRUE(shower->wash({310, 210}));
    EXPECT_FALSE(shower->wash({390, 290})); // inside the box, off the wedge
    EXPECT_FALSE(shower->wash({250, 150}));
}

TEST_F(WashingTest, ShowerFallsSilentWhenItLeavesTheDisplay) {
    auto shower = h.add(rt::Library::createAs<Shower>("Shower"));
    // The sound is already running without a press. The check is fatal because the first entry is
    // read below.
    ASSERT_EQ(plays("shower"), 1u);
    h.stage().removeChild(shower);
    const auto entries = sounds->fake()->entriesOf("shower");
    EXPECT_TRUE(entries.front().stopped);
    EXPECT_FALSE(MusicController::current()->isActive(Shower::musicName));
}

TEST_F(WashingTest, FoamPuffStaysOpaqueForItsTicksThenFadesAwayAndStopsOffTheDisplay) {
    // The source is set before the puff is made, so that the puff draws its opaque time from it.
    MathUtils::setRandomSource([] { return 0.999; }); // 149 ticks opaque
    auto holder = h.add(std::make_shared<rt::Sprite>());
    auto puff = rt::Library::createAs<FoamBubble>("FoamBubble");
    holder->addChild(puff);
    h.tick(149);
    EXPECT_DOUBLE_EQ(puff->alpha(), 1);
    h.tick(1);
    EXPECT_NEAR(puff->alpha(), 0.95, 1e-9);
    // At 0.05 per tick a full fade takes 20 ticks. One is done, so 25 more are enough to bring the
    // puff to the point where it removes itself from its holder.
    h.tick(25);
    EXPECT_EQ(puff->parent(), nullptr);

    auto other = rt::Library::createAs<FoamBubble>("FoamBubble");
    holder->addChild(other);
    h.tick(10);
    holder->removeChild(other);
    // The puff is still held by the test after its removal, so its counter can be read again; an
    // unchanged value shows that ticks no longer reach it.
    const int left = other->ticksLeft();
    h.tick(10);
    EXPECT_EQ(other->ticksLeft(), left);
}

TEST(BubbleTest, RemoveWithoutAParentDoesNothing) {
    rt::testing::Harness h;
    // The bubble is never added to anything, so remove has no parent to take it from and has to
    // return quietly.
    auto bubble = std::make_shared<Bubble>();
    EXPECT_NO_THROW(bubble->remove());
}

} // namespace
} // namespace game
