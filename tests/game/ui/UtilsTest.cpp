/*
 * Checks small helpers: random picks from a list, angle conversion, stepping a level in tenths,
 * the defaults of ParamEvent and the event that a click on BtnMoreGame sends. The picks become
 * predictable by replacing the random source in MathUtils with a lambda that returns a fixed
 * number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/API.h"
#include "game/shell/GameFixtures.h"
#include "runtime/core/Error.h"
#include "runtime/testing/Harness.h"
#include "ui/ArrayUtils.h"
#include "ui/BtnMoreGame.h"
#include "ui/MathUtils.h"
#include "ui/ParamEvent.h"

namespace game {
namespace {

TEST(ArrayUtils, ExactCountIsACopyAndTooFewIsAnError) {
    rt::testing::Harness h;
    std::vector<int> three{1, 2, 3};
    // Asking for the full length returns the elements in order and leaves the source whole,
    // whereas a smaller count takes the picked elements out of it, as the next test shows.
    EXPECT_EQ(ArrayUtils::getRandomList(three, 3), three);
    EXPECT_EQ(three.size(), 3u);
    std::vector<int> two{1, 2};
    try {
        ArrayUtils::getRandomList(two, 3);
        FAIL();
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), "不能超出范围");
    }
    EXPECT_EQ(two.size(), 2u);
}

TEST(ArrayUtils, PicksUniformlyAmongAllRemainingElementsTheLastIncluded) {
    rt::testing::Harness h;
    struct Pick {
        double r;
        int expected;
    };
    // The index is r times the length, rounded down: 0.26 * 4 = 1.04 picks index 1, and 0.99 * 4 =
    // 3.96 picks index 3, the last.
    for (auto p : {Pick{0.0, 10}, Pick{0.26, 20}, Pick{0.5, 30}, Pick{0.99, 40}}) {
        MathUtils::setRandomSource([r = p.r] { return r; });
        std::vector<int> list{10, 20, 30, 40};
        auto picked = ArrayUtils::getRandomList(list, 1);
        ASSERT_EQ(picked.size(), 1u);
        EXPECT_EQ(picked[0], p.expected) << p.r;
        EXPECT_EQ(list.size(), 3u);
    }
    MathUtils::setRandomSource([] { return 0.999; });
    std::vector<int> list{10, 20, 30, 40};
    // The length shrinks with each pick: 0.999 times 4, 3 and 2 gives indexes 3, 2 and 1, so 40,
    // 30 and 20 go and 10 stays.
    EXPECT_EQ(ArrayUtils::getRandomList(list, 3), (std::vector<int>{40, 30, 20}));
    EXPECT_EQ(list, std::vector<int>{10});
}

TEST(MathUtils, DegUsesTheGamesOwnFactor) {
    // 57.29578 per radian, a hair more than a true half turn.
    EXPECT_NEAR(MathUtils::deg(M_PI), 180.0000015, 1e-7);
    // Fails if the factor is replaced by the exact 180 / pi.
    EXPECT_GT(MathUtils::deg(M_PI), 180.0);
}

TEST(MathUtils, StepsInTenthsLandExactlyOnTheEnds) {
    struct Case {
        double level, step, expected;
    };
    // Results are held to 0..1: 0.9 + 0.2 gives 1 and 0.1 - 0.2 gives 0. EXPECT_EQ allows no
    // rounding error.
    for (const Case c : {Case{0.7, 0.1, 0.8}, Case{0.9, 0.2, 1}, Case{1, 0.1, 1}, Case{0.1, -0.2, 0}, Case{0.3, -0.1, 0.2}})
        EXPECT_EQ(MathUtils::stepInTenths(c.level, c.step), c.expected) << c.level << " + " << c.step;
    double level = 0;
    // Plain addition of 0.1 ten times ends at 0.9999999999999999, so each step has to round to a
    // tenth.
    for (int i = 0; i < 10; ++i) level = MathUtils::stepInTenths(level, 0.1);
    EXPECT_EQ(level, 1.0);
}

TEST(ParamEvent, DefaultsToItsOwnTypeWithoutData) {
    ParamEvent plain;
    EXPECT_EQ(plain.type(), "PARAM_EVENT");
    EXPECT_FALSE(plain.data().has_value());
    EXPECT_FALSE(plain.dataType());
    EXPECT_FALSE(plain.bubbles());
    ParamEvent item(ParamEvent::PARAM_EVENT, 4, std::string("p2"));
    // any_cast needs the exact stored type, here int.
    EXPECT_EQ(std::any_cast<int>(item.data()), 4);
    EXPECT_EQ(*item.dataType(), "p2");
}

TEST(BtnMoreGame, AClickAsksForTheMoreGamesPanel) {
    rt::testing::Harness h;
    auto button = h.add(test::clip<BtnMoreGame>(1, {test::place("", [] { return test::box(0, 0, 50, 50); })}));
    int more = 0, next = 0;
    API::eventListener().add(GameType::MORE_GAME, rt::Listener::function("more", [&](rt::Event&) { ++more; }));
    API::eventListener().add(GameType::NEXT_GAME, rt::Listener::function("next", [&](rt::Event&) { ++next; }));
    // The middle of the 50 by 50 box placed in the button.
    h.click(25, 25);
    EXPECT_EQ(more, 1);
    EXPECT_EQ(next, 0);
}

} // namespace
} // namespace game
