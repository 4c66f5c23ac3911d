// The version-1 banner against the development server: three icons on a background picture.
#include <gtest/gtest.h>

#include "corvane/banner/BannerFixture.h"
#include "corvane/construct/Background.h"

namespace corvane {
namespace {

using testing::BannerWorld;

// Builds the row through real shows and reads it back from the display tree: the icons from the
// thumbs container, the background from the banner's own children. Both helpers return an empty
// result when nothing was built, so the tests check that first. Icons are sorted by place, which
// lets one set of expectations serve a row and a column alike. As a show uses up a campaign, tests
// that show repeatedly wait for the next one in between.
std::vector<std::shared_ptr<Frame1>> rowIcons(BannerWorld& w) {
    std::vector<std::shared_ptr<Frame1>> icons;
    auto row = w.banner().thumbsContainer();
    for (int i = 0; row && i < row->numChildren(); ++i)
        if (auto icon = std::dynamic_pointer_cast<Frame1>(row->getChildAt(i))) icons.push_back(icon);
    // Along a row the y values are equal and along a column the x values are, so the sum orders
    // the icons in either direction.
    std::sort(icons.begin(), icons.end(), [](const auto& a, const auto& b) { return a->x() + a->y() < b->x() + b->y(); });
    return icons;
}

// Gives null when no banner stands or when none of its children is a background.
std::shared_ptr<Background> backgroundOf(BannerWorld& w) {
    auto back = w.banner().back();
    for (int i = 0; back && i < back->numChildren(); ++i)
        if (auto bg = std::dynamic_pointer_cast<Background>(back->getChildAt(i))) return bg;
    return nullptr;
}

TEST(BannerRow, StandsThreeIconsWithFourEqualGapsOnTheBackground) {
    struct Case {
        const char* type;
        double width, height, cx, cy, cw, ch, thumb;
        double side, gap;
        std::vector<rt::Point> at;
    };
    const double auto_side = (742 - 5) / 3.0, auto_y = (264 - auto_side) / 2;
    // Places add up from the gap: 4, then 4 + 242 + 4 = 250, then 250 + 242 + 4 = 496. With the
    // automatic side the gap is 1.25, so the icons start after one, two and three gaps plus the
    // sides before them. The upright case has the same numbers with x and y exchanged.
    const Case cases[] = {
        {"horizontal", 780, 300, 20, 20, 742, 264, 242, 242, 4, {{4, 11}, {250, 11}, {496, 11}}},
        {"horizontal", 780, 300, 20, 20, 742, 264, 0, auto_side, 1.25,
         {{1.25, auto_y}, {2.5 + auto_side, auto_y}, {3.75 + 2 * auto_side, auto_y}}},
        {"vertical", 300, 780, 18, 28, 264, 742, 242, 242, 4, {{11, 4}, {11, 250}, {11, 496}}},
    };
    BannerWorld w;
    // Must come before authorise(), which passes version 2 to init; the version in the server's
    // answer wins, as the check below confirms.
    w.server.control("banner-version", "1");
    w.authorise();
    ASSERT_EQ(Corvane::bannerVersion(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " thumb " + std::to_string(c.thumb));
        // The show of the previous pass used up its campaign, and without a new one this pass
        // would build nothing.
        ASSERT_TRUE(w.tickUntil([&] { return w.banner().dataNextLoaded().has_value(); }));
        Corvane::show(c.type, 0, 0, c.width, c.height, w.holder, c.cx, c.cy, c.cw, c.ch, c.thumb);
        w.h().advance(BannerController::CHECK_DELAY_MS);
        ASSERT_TRUE(w.banner().back());
        EXPECT_DOUBLE_EQ(w.banner().thumbSeparation(), c.gap);
        // The size in use is written back into the parameters, so a thumb of 0 reads as (742 - 5)
        // / 3 after the build.
        EXPECT_DOUBLE_EQ(Corvane::params().banner->thumb_size, c.side);
        EXPECT_EQ(w.banner().thumbsContainer()->x(), c.cx);
        EXPECT_EQ(w.banner().thumbsContainer()->y(), c.cy);
        const auto icons = rowIcons(w);
        ASSERT_EQ(icons.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(icons[i]->x(), c.at[i].x, 1e-9) << i;
            EXPECT_NEAR(icons[i]->y(), c.at[i].y, 1e-9) << i;
            EXPECT_NEAR(icons[i]->width(), c.side, 1e-9) << i;
            EXPECT_NEAR(icons[i]->height(), c.side, 1e-9) << i;
        }
        auto bg = backgroundOf(w);
        ASSERT_TRUE(bg);
        EXPECT_EQ(bg->horizontal(), std::string(c.type) == "horizontal");
        EXPECT_NEAR(bg->width(), c.width, 1e-9);
        EXPECT_NEAR(bg->height(), c.height, 1e-9);
        EXPECT_EQ(bg->picture->numChildren(), 1) << "the server's picture";
    }
    // Each build reports its three games in one request, whose answer goes to the library's log.
    EXPECT_EQ(w.served("r=sendData/impression/&id_campaigns=41_1004%2C41_1001%2C42_1008&master_id=1000&device_id=", 3),
              3u);
    // The answer arrives in real time after the request was logged, so it needs its own wait.
    EXPECT_TRUE(w.tickUntil([&] { return w.device->hasLogged("Impression: {\"success\":true}"); }));
}

// Icons of the waiting campaign and of the shown one are kept apart. Pictures finishing for the
// next campaign must not take icons out of the row on display, which is what the last check
// guards.
TEST(BannerRow, KeepsItsIconsWhenPicturesArriveAfterACarousel) {
    BannerWorld w;
    w.authorise();
    w.showHorizontal();
    ASSERT_TRUE(w.skin());
    // The new version takes effect at the next build; the campaign for it was already requested by
    // the show above.
    Corvane::init(testing::KEY, 1); // a repeated init switches the version
    ASSERT_TRUE(w.tickUntil([&] { return BannerWorld::allLoaded(w.banner().iconsNext()); }));
    w.showHorizontal();
    ASSERT_EQ(rowIcons(w).size(), 3u);
    // The next campaign's pictures arrive while the row is shown.
    ASSERT_TRUE(w.tickUntil([&] { return BannerWorld::allLoaded(w.banner().iconsNext()); }));
    EXPECT_EQ(rowIcons(w).size(), 3u);
}

// The show passes the 100 ms check with a campaign ready, so it is the type alone that keeps the
// holder empty.
TEST(BannerRow, ATypeOtherThanTheTwoIsReportedAndAddsNothing) {
    BannerWorld w({"--banner-version", "1"});
    w.authorise();
    Corvane::show("diagonal", 0, 0, 780, 300, w.holder, 20, 20, 742, 264, 242);
    w.h().advance(BannerController::CHECK_DELAY_MS);
    EXPECT_EQ(w.holder->numChildren(), 0);
    EXPECT_TRUE(w.h().logContains(
        "Corvane.construct: You need enter a valid type, it can be 'horizontal' or 'vertical'."));
}

// With the key rejected, no authorisation brings a version or a background, so the version given
// to init stands. Campaigns are still served, and therefore the second show can build the row.
TEST(BannerRow, WithoutAnAuthorisationTheIconsStandOnAPlainPanel) {
    BannerWorld w({"--reject-key", "true"});
    Corvane::init(testing::KEY, 1);
    w.showHorizontal(); // nothing to show yet; fetches the campaign
    ASSERT_TRUE(w.tickUntil([&] { return BannerWorld::allLoaded(w.banner().iconsNext()); }));
    w.showHorizontal();
    auto bg = backgroundOf(w);
    ASSERT_TRUE(bg);
    // A drawn panel counts as one child here, unlike a background whose picture failed to decode,
    // which has none. The count is also checked before the child is fetched.
    ASSERT_EQ(bg->picture->numChildren(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<rt::Shape>(bg->picture->getChildAt(0))) << "a drawn panel, no picture";
    EXPECT_NEAR(bg->width(), 780, 1e-9);
    EXPECT_EQ(rowIcons(w).size(), 3u);
}

} // namespace
} // namespace corvane
