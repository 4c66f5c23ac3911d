/*
 * Drives a ProgressBar tick by tick and reads its fill from the horizontal scale of its mask,
 * where 1 is a full bar. Apart from a value of zero, which empties the bar at once, the setters
 * leave the fill alone and the ticks spring it towards its target. The tests therefore step the
 * harness before reading, with 200 ticks as time enough to settle. The last test covers the pop-in
 * and shrink of the bar itself, stepped through h.advance.
 */
#include <gtest/gtest.h>

#include "game/shell/GameFixtures.h"
#include "runtime/testing/Harness.h"

namespace game {
namespace {

class ProgressBarTest : public ::testing::Test {
protected:
    double fill() { return bar->mcMask()->scaleX(); }
    // Entry 0 is the fill after the first tick, not before it. Callers that ignore the result use
    // this to let the bar settle.
    std::vector<double> fills(int ticks) {
        std::vector<double> out;
        for (int i = 0; i < ticks; ++i) {
            h.tick();
            out.push_back(fill());
        }
        return out;
    }
    rt::testing::Harness h;
    std::shared_ptr<ProgressBar> bar = h.add(test::progressBar());
};

struct Spring {
    int total;
    int value;
    std::vector<double> expected;
};

TEST_F(ProgressBarTest, FillSpringsTowardsTheTargetWithOvershoot) {
    // The figures fit step = 0.8 * last step + 0.5 * (target - fill). For 1 of 1: 0.5, then 0.4 +
    // 0.25 = 0.65 gives 1.15, then 0.52 - 0.075 = 0.445 gives 1.595.
    const std::vector<Spring> cases{
        {4, 1, {0.125, 0.2875, 0.39875, 0.413375, 0.343388}},
        {1, 1, {0.5, 1.15, 1.595, 1.6535}},
    };
    for (const auto& c : cases) {
        // A new bar per case, so that neither fill nor speed carries over.
        bar = h.add(test::progressBar());
        EXPECT_DOUBLE_EQ(fill(), 0);
        // The total goes first, since writing it resets the value to 0.
        bar->setTotal(c.total);
        bar->setValue(c.value);
        auto got = fills(static_cast<int>(c.expected.size()));
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-6) << c.total << " tick " << i;
    }
}

TEST_F(ProgressBarTest, EmptyBarRestsJustAboveZero) {
    bar->setTotal(5);
    fills(200);
    EXPECT_NEAR(fill(), 0.001, 1e-9);
}

TEST_F(ProgressBarTest, ValueZeroEmptiesAtOnceOtherValuesNeverJump) {
    bar->setTotal(2);
    bar->setValue(2);
    fills(200);
    EXPECT_NEAR(fill(), 1, 1e-9);
    bar->setValue(1);
    EXPECT_NEAR(fill(), 1, 1e-9);
    bar->setValue(0);
    EXPECT_DOUBLE_EQ(fill(), 0);
}

TEST_F(ProgressBarTest, WritingTheTotalResetsTheValueButNotTheFill) {
    bar->setTotal(2);
    bar->setValue(2);
    fills(200);
    bar->setTotal(8);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->total(), 8);
    EXPECT_NEAR(fill(), 1, 1e-9);
    h.tick();
    EXPECT_LT(fill(), 1); // springs back down from where it was
}

TEST_F(ProgressBarTest, AValueAboveTheTotalOverfills) {
    bar->setTotal(2);
    bar->setValue(3);
    fills(200);
    EXPECT_NEAR(fill(), 1.5, 1e-9);
}

TEST_F(ProgressBarTest, NoTotalCountsAsDoneAndFillsUp) {
    struct Done {
        int total, value;
        bool done;
    };
    for (auto c : {Done{0, 0, true}, Done{3, 2, false}, Done{3, 3, true}, Done{3, 4, true}}) {
        bar->setTotal(c.total);
        bar->setValue(c.value);
        EXPECT_EQ(bar->hasDone(), c.done) << c.total << "/" << c.value;
    }
    // The value is 0 as well now, yet the bar fills up instead of dividing 0 by 0.
    bar->setTotal(0);
    fills(200);
    EXPECT_NEAR(fill(), 1, 1e-9);
}

TEST_F(ProgressBarTest, ShowPopsInOncePerInitAndHideAlwaysShrinks) {
    bar->setVisible(false);
    bar->init();
    bar->show();
    EXPECT_TRUE(bar->visible());
    EXPECT_DOUBLE_EQ(bar->scaleX(), 0);
    // About 208 ms, part of the way through. The 500 ms after it bring the scale to rest at 1.
    h.advance(10000.0 / 24 / 2);
    EXPECT_GT(bar->scaleX(), 1); // the elastic overshoot
    h.advance(500);
    EXPECT_DOUBLE_EQ(bar->scaleX(), 1);

    bar->hide();
    EXPECT_DOUBLE_EQ(bar->scaleX(), 1);
    h.advance(500);
    EXPECT_DOUBLE_EQ(bar->scaleX(), 0);
    EXPECT_TRUE(bar->visible());

    bar->show(); // without init: nothing
    h.advance(500);
    EXPECT_DOUBLE_EQ(bar->scaleX(), 0);
    // The shrink starts from full scale whatever the current one, so the bar jumps from 0 back to
    // 1.
    bar->hide(); // no guard
    EXPECT_DOUBLE_EQ(bar->scaleX(), 1);
    // One init() allows one show(); this one arms it again.
    bar->init();
    bar->show();
    EXPECT_DOUBLE_EQ(bar->scaleX(), 0);
}

} // namespace
} // namespace game
