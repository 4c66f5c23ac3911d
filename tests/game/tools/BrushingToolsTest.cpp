// The tooth brush's sound and the loose hairs.
#include <gtest/gtest.h>

#include "game/shell/GameFixtures.h"
#include "runtime/testing/Harness.h"
#include "sound/MusicController.h"
#include "tools/PetHair.h"
#include "tools/ToothBrush.h"
#include "ui/MathUtils.h"

namespace game {
namespace {

TEST(ToothBrushTest, StartsItsSoundOnQuickMovesOnlyWhenNotAlreadyPlaying) {
    rt::testing::Harness h;
    auto& fake = test::sounds(h.runtime(), {{"toothBrush", 400}});
    auto brush = h.add(test::clip<ToothBrush>());
    // The brush must be both pressed and over the teeth to make a sound. The end of the test
    // switches off one flag at a time.
    brush->setIsMouseDown(true);
    brush->setHasTest(true);
    // One move and one tick, so the distance the brush sees on a tick is exactly (dx, dy).
    auto moveBy = [&](double dx, double dy) {
        brush->setX(brush->x() + dx);
        brush->setY(brush->y() + dy);
        h.tick();
    };
    moveBy(5, 5); // d² = 50 exactly: not enough
    EXPECT_EQ(test::playsOf(fake, "toothBrush"), 0);
    // 25 + 26.01 = 51.01, just over the limit of 50.
    moveBy(5, 5.1);
    ASSERT_EQ(test::playsOf(fake, "toothBrush"), 1);
    EXPECT_EQ(fake.entriesOf("toothBrush")[0].loops, 2);
    // Each of these moves has a d² of 400, so only the sound that is still running holds back a
    // new start.
    for (int i = 0; i < 4; ++i) moveBy(20, 0); // still playing
    EXPECT_EQ(test::playsOf(fake, "toothBrush"), 1);
    fake.finishAll();
    h.tick(); // the end is delivered
    moveBy(20, 0);
    EXPECT_EQ(test::playsOf(fake, "toothBrush"), 2);
    // Off the teeth, or released: silent.
    fake.finishAll();
    h.tick();
    brush->setHasTest(false);
    moveBy(20, 0);
    brush->setHasTest(true);
    brush->setIsMouseDown(false);
    moveBy(20, 0);
    EXPECT_EQ(test::playsOf(fake, "toothBrush"), 2);
}

struct HairFixture {
    HairFixture() {
        // Set before the hair is built, so that draws made during its construction are fixed as
        // well.
        MathUtils::setRandomSource([] { return 0.0; }); // rising at 0.1, spinning at -10
        parent = h.add(std::make_shared<rt::Sprite>());
        hair = test::clip<PetHair>(1, {test::place("a", [] { return test::box(-1, -8, 2, 16); })});
    }
    rt::testing::Harness h;
    std::shared_ptr<rt::Sprite> parent;
    std::shared_ptr<PetHair> hair;
};

TEST(PetHairTest, AHairReachingExactlyYFourHundredTwentyIsRemovedOnThatTick) {
    HairFixture f;
    // Guards the test itself: the subtraction must give exactly 420 in doubles, or the boundary
    // would not be hit.
    ASSERT_EQ(420.1 - 0.1, 420.0);
    f.hair->setY(420.1);
    f.parent->addChild(f.hair);
    f.h.tick();
    EXPECT_FALSE(f.hair->parent());
    EXPECT_DOUBLE_EQ(f.hair->y(), 420);
}

TEST(PetHairTest, AHairFlicksUpThenFallsAndSpinsLessAndLess) {
    HairFixture f;
    EXPECT_DOUBLE_EQ(f.hair->scaleX(), 0.3);
    EXPECT_DOUBLE_EQ(f.hair->scaleY(), 0.3);
    f.hair->setY(419);
    f.parent->addChild(f.hair);
    f.h.tick();
    EXPECT_NEAR(f.hair->y(), 418.9, 1e-9); // up first
    EXPECT_NEAR(f.hair->rotation(), -10, 1e-9);
    // The vertical step goes from -0.1 to +0.1, growing by 0.2 a tick, while the turn shrinks from
    // 10 degrees to 9.
    f.h.tick();
    EXPECT_NEAR(f.hair->y(), 419.0, 1e-9);
    EXPECT_NEAR(f.hair->rotation(), -19, 1e-9);
    EXPECT_TRUE(f.hair->parent());
    // The steps are now 0.3, 0.5 and 0.7, so the hair passes 420 on the third of these ticks and
    // is removed.
    f.h.tick(3); // 419.3, 419.8, 420.5
    EXPECT_FALSE(f.hair->parent());
    const double y = f.hair->y();
    f.h.tick(3); // no longer ticking
    EXPECT_DOUBLE_EQ(f.hair->y(), y);
}

} // namespace
} // namespace game
