/*
 * Drives four display effects on a simulated display and checks what they leave on the objects.
 * Each test builds its own harness, adds plain boxes or sprites, starts one effect and then moves
 * time on, by milliseconds with advance or by frames with tick. The checks sit at chosen moments:
 * part of the way through for easing and order, past the end for final values.
 */
#include <gtest/gtest.h>


#include "common/HandlerAction.h"
#include "game/shell/GameFixtures.h"
#include "runtime/testing/Harness.h"
#include "ui/DisVisibleChangeHelp.h"
#include "ui/ElasticBtnHelps.h"
#include "ui/FadeScreenHelp.h"
#include "ui/ShakeHelp.h"

namespace game {
namespace {

TEST(FadeScreenHelp, VeilCoversEverythingAndIsGoneAfterOneAndAHalfSeconds) {
    rt::testing::Harness h;
    auto top = h.add(std::make_shared<rt::Sprite>());
    top->addChild(test::box(0, 0, 10, 10));
    // The stage is set on the class, so it must be in place before the temporary below starts. The
    // box already in top makes the veil child 1, drawn above it.
    FadeScreenHelp::setStage(top);
    FadeScreenHelp().start();
    ASSERT_EQ(top->numChildren(), 2);
    auto veil = top->getChildAt(1);
    EXPECT_DOUBLE_EQ(veil->alpha(), 1);
    auto bounds = veil->getBounds(top.get());
    EXPECT_LE(bounds.x, -5000);
    EXPECT_GE(bounds.x + bounds.width, 5000);
    h.advance(750);
    EXPECT_NEAR(veil->alpha(), 0.25, 0.03); // the default ease-out: 1 - (1 - 0.5)^2 done
    // 750 + 800 = 1550 ms, just past the end of the fade; the veil has been taken out and the box
    // is left alone.
    h.advance(800);
    EXPECT_EQ(top->numChildren(), 1);
}

TEST(ShakeHelp, LeansIntoMovementAndReleasesTheOldClip) {
    rt::testing::Harness h;
    auto first = h.add(test::box(0, 0, 10, 10));
    auto shake = ShakeHelp::current();
    EXPECT_EQ(shake, ShakeHelp::current());
    shake->setShakeData(first);
    h.tick();
    EXPECT_NEAR(first->rotation(), 0, 1e-6); // upright (the short factor leaves a hair)
    first->setX(10);
    h.tick();
    // A move of 10 gives a swing velocity of 8 and a lean of about 12.9 degrees.
    EXPECT_NEAR(first->rotation(), 12.875002, 1e-6);
    EXPECT_GT(first->rotation(), 0); // clockwise while moving right

    auto second = h.add(test::box(0, 0, 10, 10));
    shake->setShakeData(second);
    const double kept = first->rotation();
    // The old clip keeps the lean it had when the second one took over; it is not turned upright,
    // and this move of 40 no longer affects it.
    first->setX(50);
    h.tick(3);
    EXPECT_DOUBLE_EQ(first->rotation(), kept);

    // Off the display nothing turns.
    h.stage().removeChild(second);
    const double before = second->rotation();
    second->setX(-40);
    h.tick(3);
    EXPECT_DOUBLE_EQ(second->rotation(), before);
    shake->stop();
    // The box goes back on the display only after stop(), so an unchanged rotation now comes from
    // stopping and not from being off the display.
    h.add(second);
    h.tick(3);
    EXPECT_DOUBLE_EQ(second->rotation(), before);
}

TEST(ElasticBtnHelps, GrowsEachAxisByTenPercentAndBouncesBack) {
    rt::testing::Harness h;
    auto button = h.add(test::box(0, 0, 100, 100));
    button->setScaleX(2);
    button->setScaleY(0.5);
    auto help = std::make_shared<ElasticBtnHelps>();
    help->setData(button);
    // The scales make the box 200 wide and 50 high on the stage, so (50, 20) lies inside it.
    h.pointerMove(50, 20);
    h.advance(1100);
    EXPECT_DOUBLE_EQ(button->scaleX(), 2.2);
    EXPECT_DOUBLE_EQ(button->scaleY(), 0.55);
    h.pointerMove(500, 500);
    h.advance(200);
    // Comes back in 200 ms into the shrinking and leaves 100 ms into the next growth. Scales
    // recorded afresh at either moment would make the end values drift from 2 and 0.5.
    h.pointerMove(50, 20);
    h.advance(100);
    h.pointerMove(500, 500); // out during the grow: back to the recorded scales
    h.advance(1100);
    EXPECT_DOUBLE_EQ(button->scaleX(), 2);
    EXPECT_DOUBLE_EQ(button->scaleY(), 0.5);
    help->dispose();
    help->dispose();
    h.pointerMove(50, 20);
    h.advance(1100);
    EXPECT_DOUBLE_EQ(button->scaleX(), 2);
}

TEST(DisVisibleChangeHelp, HidingShrinksThenTurnsInvisibleAndRunsTheActionOnce) {
    rt::testing::Harness h;
    auto panel = h.add(test::box(0, 0, 100, 100));
    int runs = 0;
    bool visibleWhenRun = true;
    auto action = HandlerAction::make([&] {
        ++runs;
        visibleWhenRun = panel->visible();
    });
    // The helper is a temporary that ends with this statement, so the animation has to go on
    // without it.
    DisVisibleChangeHelp(panel, false, action);
    h.advance(300);
    EXPECT_TRUE(panel->visible());
    EXPECT_EQ(runs, 0);
    h.advance(400);
    EXPECT_FALSE(panel->visible());
    EXPECT_DOUBLE_EQ(panel->scaleX(), 0.5);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(visibleWhenRun);
    action->excute(); // disposed after its run
    EXPECT_EQ(runs, 1);
}

TEST(DisVisibleChangeHelp, ShowingGrowsWhileStillInvisible) {
    rt::testing::Harness h;
    auto panel = h.add(test::box(0, 0, 100, 100));
    panel->setVisible(false);
    panel->setScaleX(0.5);
    panel->setScaleY(0.5);
    DisVisibleChangeHelp(panel, true);
    h.advance(400);
    EXPECT_FALSE(panel->visible());
    EXPECT_NE(panel->scaleX(), 0.5);
    h.advance(500);
    EXPECT_TRUE(panel->visible());
    EXPECT_DOUBLE_EQ(panel->scaleX(), 1);
    EXPECT_DOUBLE_EQ(panel->scaleY(), 1);
}

} // namespace
} // namespace game
