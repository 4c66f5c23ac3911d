// The placeholder a designer places in a drawn screen.
#include <gtest/gtest.h>

#include "corvane/banner/BannerFixture.h"
#include "corvane/banner/CorvaneBannerSlot.h"

namespace corvane {
namespace {

using testing::BannerWorld;

// The slot is put into the screen here, but the screen is not on the stage yet. Each test decides
// when to add it, because reaching the stage is what makes the slot publish its banner parameters.
class SlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.authorise();
        screen = std::make_shared<rt::Sprite>();
        screen->setName("leaveui");
        slot = rt::Library::createAs<CorvaneBannerSlot>("CorvaneBannerSlot");
        ASSERT_TRUE(slot);
        // Drawn at half the design size: 390 × 150.
        slot->setScaleX(0.5);
        slot->setScaleY(0.5);
        screen->addChild(slot);
    }
    // Compares the parent as well, so a banner shown somewhere other than in this slot does not
    // count.
    bool hasBanner() { return w.banner().back() && w.banner().back()->parent() == slot; }

    BannerWorld w;
    std::shared_ptr<rt::Sprite> screen;
    std::shared_ptr<CorvaneBannerSlot> slot;
};

TEST_F(SlotTest, OnTheStageItSizesItselfAndShowsTheBannerInItsArea) {
    EXPECT_FALSE(Corvane::params().banner) << "nothing before it reaches the stage";
    w.h().add(screen);
    ASSERT_TRUE(Corvane::params().banner);
    const BannerParams p = *Corvane::params().banner;
    EXPECT_EQ(p.type, "horizontal");
    EXPECT_EQ(std::vector<double>({p.x, p.y, p.width, p.height}), std::vector<double>({0, 0, 390, 150}));
    EXPECT_EQ(std::vector<double>({p.cont_x, p.cont_y, p.cont_width, p.cont_height, p.thumb_size}),
              std::vector<double>({10, 10, 371, 132, 121}));
    // The drawn scale of 0.5 has been turned into a size of 390 × 150, so the scale goes back to
    // 1. Left at 0.5, it would shrink the banner a second time.
    EXPECT_EQ(slot->scaleX(), 1);
    EXPECT_EQ(slot->scaleY(), 1);
    auto area = slot->getChildByName("corvane_btn");
    EXPECT_FALSE(area->visible());
    EXPECT_NEAR(area->width(), 390, 1e-9);
    EXPECT_NEAR(area->height(), 150, 1e-9);
    EXPECT_EQ(CorvaneBannerSlot::getInstance(screen), slot);
    EXPECT_FALSE(CorvaneBannerSlot::getInstance(w.holder));

    // The banner is built after this delay and not at the moment the slot reaches the stage.
    w.h().advance(BannerController::CHECK_DELAY_MS);
    EXPECT_TRUE(hasBanner());
}

TEST_F(SlotTest, LeavingTheStageRemovesTheBannerWhichComesBackOnlyWithShow) {
    w.h().add(screen);
    w.h().advance(BannerController::CHECK_DELAY_MS);
    ASSERT_TRUE(hasBanner());
    // Waits for the next campaign before the slot leaves, so that the later steps do not depend on
    // a download still under way.
    ASSERT_TRUE(w.tickUntil([&] { return w.banner().dataNextLoaded().has_value(); }));

    w.h().stagePtr()->removeChild(screen);
    EXPECT_FALSE(w.banner().back());
    EXPECT_EQ(slot->numChildren(), 1) << "only the hidden marker";

    // Being back on the stage is not enough after a removal; the banner stays away until show() is
    // called.
    w.h().add(screen);
    w.h().advance(1000);
    EXPECT_FALSE(w.banner().back());

    slot->show();
    w.h().advance(BannerController::CHECK_DELAY_MS);
    EXPECT_TRUE(hasBanner());
    EXPECT_EQ(Corvane::params().banner->cont_width, 371) << "the same area at scale 1";
}

// The slot leaves before the delay has run out, so the pending check must find that there is
// nothing left to build.
TEST_F(SlotTest, LeavingBeforeTheBannerIsBuiltLeavesNoBanner) {
    w.h().add(screen);
    w.h().stagePtr()->removeChild(screen);
    w.h().advance(BannerController::CHECK_DELAY_MS);
    EXPECT_FALSE(w.banner().back());
    EXPECT_EQ(w.served("r=campaign/view&"), 1u) << "the next campaign is still fetched";
}

TEST_F(SlotTest, VisibilityIsWrittenToTheDebugOutput) {
    slot->setVisible(false);
    slot->setVisible(true);
    EXPECT_TRUE(w.h().logContains("[corvane] set visible false"));
    EXPECT_TRUE(w.h().logContains("[corvane] set visible true"));
}

} // namespace
} // namespace corvane
