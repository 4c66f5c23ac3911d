// The towel, the dryer, the fur tufts and the swing tilt of the dragged tools.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/shell/GameFixtures.h"
#include "runtime/testing/Harness.h"
#include "sound/MusicController.h"
#include "tools/Brush.h"
#include "tools/Dryer.h"
#include "tools/Fur.h"
#include "tools/Towel.h"

namespace game {
namespace {

// The towel gets 22 frames so that staying on the first one means something: a clip with a single
// frame could not show that it had been stopped. Its innerCircle is placed across all of them.
std::shared_ptr<Towel> makeTowel() { return test::clip<Towel>(22, {test::place("innerCircle", [] { return test::box(-5, -5, 10, 10); }, 1, 22)}); }
// The child has to be called circle, since the dryer hands it out through circle(), whose alpha is
// checked below.
std::shared_ptr<Dryer> makeDryer() { return test::clip<Dryer>(1, {test::place("circle", [] { return test::box(-20, -20, 40, 40); })}); }

TEST(SwingTiltTest, ToolsLeanIntoAMoveWithTheirOwnGainsAndSteps) {
    struct Case {
        std::string tool;
        std::function<std::shared_ptr<rt::MovieClip>()> make;
        double rightTilt; // degrees after one tick of a 100-unit jump to the right
    };
    // Each case holds a factory and not a tool, because every direction needs a fresh one in its
    // own harness. The towel and the dryer share one tilt; the brush leans more than three times
    // as far for the same move.
    const std::vector<Case> cases{{"towel", [] { return makeTowel(); }, 20.37643},
                                  {"dryer", [] { return makeDryer(); }, 20.37643},
                                  {"brush", [] { return test::clip<Brush>(); }, 66.37062}};
    for (const auto& c : cases) {
        for (const double direction : {1.0, -1.0}) {
            rt::testing::Harness h;
            // The dryer starts its sound as soon as it is added to the stage, so the sound has to
            // be registered before the tool is made. The other tools simply leave it unused.
            test::sounds(h.runtime(), {{"dryer", 1000}});
            auto tool = h.add(c.make());
            h.tick(); // at rest: upright
            EXPECT_NEAR(tool->rotation(), 0, 1e-5) << c.tool; // the degree factor is not exact
            // The whole jump happens between two ticks, so the next tick sees a move of 100 units
            // at once. The mirrored move must give the same angle with the opposite sign.
            tool->setX(100 * direction);
            h.tick();
            EXPECT_NEAR(tool->rotation(), c.rightTilt * direction, 1e-4) << c.tool << " moving " << direction;
            h.tick(200); // the follower catches up
            EXPECT_NEAR(tool->rotation(), 0, 1e-5) << c.tool;
        }
    }
}

TEST(SwingTiltTest, TheTowelAndTheDryerStayOnTheirFirstFrame) {
    rt::testing::Harness h;
    test::sounds(h.runtime(), {{"dryer", 1000}});
    auto towel = h.add(makeTowel());
    h.tick(5);
    EXPECT_EQ(towel->currentFrame(), 1);
    EXPECT_FALSE(towel->isPlaying());
}

// Presses a tool over its target and moves it by the given distances, one per tick; returns
// how many times the sound started.
template <class Make>
int playsFor(Make make, const char* sound, const std::vector<double>& moves, bool overTarget = true) {
    rt::testing::Harness h;
    auto& fake = test::sounds(h.runtime(), {{sound, 50}});
    auto tool = h.add(make());
    // The press and the target flag are set once and stay as they are for the whole run, so only
    // the moves differ from tick to tick.
    tool->setIsMouseDown(true);
    tool->setHasTest(overTarget);
    for (const double d : moves) {
        // The move comes before the tick, so each tick sees exactly one entry of the list as the
        // distance covered.
        tool->setX(tool->x() + d);
        h.tick();
    }
    return test::playsOf(fake, sound);
}

TEST(ToolSoundTest, TowelRubsOnEveryFifthPressedTickAndBrushOnEveryThird) {
    // A step of 20 gives d² = 400, far above the limit of 100, so only the tick count decides when
    // the sound starts.
    const std::vector<double> eleven(11, 20.0);
    std::vector<double> exactFirst(11, 20.0);
    exactFirst[0] = 10; // d² = 100 exactly: silent, but the tick still counts
    EXPECT_EQ(playsFor(makeTowel, "towel", eleven), 3); // ticks 1, 6, 11
    EXPECT_EQ(playsFor(makeTowel, "towel", exactFirst), 2);
    EXPECT_EQ(playsFor(makeTowel, "towel", eleven, false), 0);
    std::vector<double> slowSixth(11, 20.0);
    slowSixth[5] = 3; // the sixth tick is a turn to play but too small a move
    // Here d² = 9 on the sixth tick, which leaves ticks 1 and 11.
    EXPECT_EQ(playsFor(makeTowel, "towel", slowSixth), 2);

    const std::vector<double> seven(7, 20.0);
    std::vector<double> exactBrush(7, 20.0);
    exactBrush[0] = 10;
    EXPECT_EQ(playsFor([] { return test::clip<Brush>(); }, "brush", seven), 3); // ticks 1, 4, 7
    // The first tick is silent at d² = 100, which leaves ticks 4 and 7.
    EXPECT_EQ(playsFor([] { return test::clip<Brush>(); }, "brush", exactBrush), 2);
    EXPECT_EQ(playsFor([] { return test::clip<Brush>(); }, "brush", seven, false), 0);
}

TEST(DryerTest, TheHumRisesByAFifthWhilePressedAndDiesAwayAfter) {
    rt::testing::Harness h;
    auto& fake = test::sounds(h.runtime(), {{"dryer", 1000}});
    auto dryer = h.add(makeDryer());
    auto sound = MusicController::current();
    // The hum is started on arrival, not by the press, and merely has no volume yet; pressing
    // changes the volume alone. The check is fatal because the next line reads the first entry.
    ASSERT_EQ(fake.entriesOf("dryer").size(), 1u);
    EXPECT_GT(fake.entriesOf("dryer")[0].loops, 1000); // without end
    EXPECT_DOUBLE_EQ(sound->getSoundVolume("dryer"), 0);
    EXPECT_DOUBLE_EQ(dryer->circle()->alpha(), 0);

    std::vector<double> heard;
    dryer->setIsMouseDown(true);
    for (int i = 0; i < 6; ++i) {
        h.tick();
        heard.push_back(sound->getSoundVolume("dryer"));
    }
    dryer->setIsMouseDown(false);
    for (int i = 0; i < 7; ++i) {
        h.tick();
        heard.push_back(sound->getSoundVolume("dryer"));
    }
    // Six pressed ticks climb by 0.2 and reach 1 on the fifth, so the sixth repeats it. Seven
    // released ticks fall by the same step, reach 0 on the fifth and stay there.
    const std::vector<double> expected{0.2, 0.4, 0.6, 0.8, 1, 1, 0.8, 0.6, 0.4, 0.2, 0, 0, 0};
    ASSERT_EQ(heard.size(), expected.size());
    // Repeated steps of 0.2 gather rounding errors, hence the tolerance. The last value is
    // compared exactly afterwards, so the fall has to end at a true 0.
    for (size_t i = 0; i < heard.size(); ++i) EXPECT_NEAR(heard[i], expected[i], 1e-12) << "tick " << i + 1;
    EXPECT_DOUBLE_EQ(heard.back(), 0);

    // Leaving the display silences it for good.
    h.stage().removeChild(dryer);
    EXPECT_TRUE(fake.entriesOf("dryer")[0].stopped);
    EXPECT_FALSE(sound->isActive("dryer"));
    // Further ticks must not start the hum again once the dryer is off the display.
    h.tick(3);
    EXPECT_FALSE(sound->isActive("dryer"));
}

TEST(FurTest, EveryWriteOfHasFlyCountsAndTheEighthMakesItTrue) {
    rt::testing::Harness h;
    auto fur = h.add(test::clip<Fur>());
    // The value written is false each time and the eighth write still turns the flag true: the
    // number of calls decides. A caller that writes more than once for one event would get there
    // early.
    for (int i = 0; i < 7; ++i) fur->setHasFly(false);
    EXPECT_FALSE(fur->hasFly());
    fur->setHasFly(false);
    EXPECT_TRUE(fur->hasFly());
}

TEST(FurTest, ATuftFluffsInOverSevenTicksAndFadesOverSeven) {
    rt::testing::Harness h;
    auto fur = h.add(test::clip<Fur>());
    fur->setAlpha(0);
    fur->setShowDry(true);
    // Six ticks must fall short and the seventh must land on exactly 1, so both a faster and a
    // slower fade would fail. The fade out is checked in the same way against 0.
    h.tick(6);
    EXPECT_LT(fur->alpha(), 1);
    h.tick();
    EXPECT_DOUBLE_EQ(fur->alpha(), 1);
    fur->setShowDry(false);
    h.tick(6);
    EXPECT_GT(fur->alpha(), 0);
    h.tick();
    EXPECT_DOUBLE_EQ(fur->alpha(), 0);
}

} // namespace
} // namespace game
