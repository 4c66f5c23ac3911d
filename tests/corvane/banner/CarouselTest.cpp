// The version-2 banner against the development server: builds, the carousel's clock, arrows,
// impressions and the click.
#include <gtest/gtest.h>

#include "corvane/banner/BannerFixture.h"
#include "runtime/io/Navigate.h"
#include "runtime/text/TextField.h"

namespace corvane {
namespace {

using testing::BannerWorld;

// Drives a whole device through shows, presses and focus changes, and checks what the carousel
// displays and which requests reach the server. Two clocks are in play: ticks move the virtual
// clock that the carousel runs on, while network answers take real time, so the tests advance the
// first and poll for the second. A show uses up the waiting campaign and asks for the next one,
// which is why a test must wait for that answer before it can expect another banner.
constexpr double SECOND = 1000;
// Also the tolerance of the timing checks: the carousel can move only on a tick, so a measured
// time may be off by one step.
constexpr double TICK = 50; // 20 fps

// Virtual milliseconds until the carousel moves on by itself (or the limit).
double msUntilMove(BannerWorld& w, double limit = 20 * SECOND) {
    const int from = w.shownGame();
    const double start = w.h().now();
    while (w.shownGame() == from && w.h().now() - start < limit) w.h().tick();
    // If the carousel never moves, this is about the limit, so a caller's EXPECT_NEAR fails
    // instead of the test hanging.
    return w.h().now() - start;
}

std::string shownName(BannerWorld& w) { return w.skin()->getChildAs<rt::TextField>("txt")->text(); }

// The server's delay keeps the first campaign away until after the 100 ms check, so the first show
// finds nothing to build from.
TEST(BannerShow, BeforeTheAuthorisationBuildsNothingThenTheNextShowBuilds) {
    BannerWorld w({"--delay", "300"});
    Corvane::init(testing::KEY);
    w.showHorizontal();
    EXPECT_FALSE(w.banner().back());
    // The campaign asked for by that show arrives as the next campaign.
    ASSERT_EQ(w.served("r=campaign/view&"), 1u);
    ASSERT_TRUE(w.tickUntil([&] { return w.banner().dataNextLoaded().has_value(); }));
    // A campaign's arrival does not build the banner by itself; it waits for the next show.
    EXPECT_FALSE(w.banner().back());

    w.showHorizontal();
    ASSERT_TRUE(w.banner().back());
    EXPECT_EQ(w.banner().back()->parent(), w.holder);
    EXPECT_EQ(w.skin()->parent(), w.banner().back());
    EXPECT_EQ(shownName(w), "TEDDY DENTIST");
    EXPECT_EQ(w.served("r=campaign/view&", 2), 2u);
}

TEST(BannerShow, ASecondShowTakesTheFirstBannerOffAndBuildsOnlyOnceItsCampaignArrived) {
    BannerWorld w;
    w.authorise();
    // Set after authorise(), so that the first campaign comes quickly and the one requested by the
    // next show is late.
    w.server.control("delay", "400");
    w.showHorizontal();
    // Holding the pointer keeps the old banner alive, so its parent can be checked after removal
    // and its address cannot be reused by the new one.
    auto first = w.banner().back();
    ASSERT_TRUE(first);

    // Called directly, since showHorizontal() would also advance past the check and hide that the
    // removal happens at once.
    Corvane::show("horizontal", 0, 0, 780, 300, w.holder, 20, 20, 742, 264, 242);
    EXPECT_FALSE(first->parent());
    EXPECT_EQ(w.holder->numChildren(), 0);
    w.h().advance(BannerController::CHECK_DELAY_MS);
    EXPECT_FALSE(w.banner().back()) << "the first show's campaign is still on its way";

    ASSERT_TRUE(w.tickUntil([&] { return w.banner().dataNextLoaded().has_value(); }));
    w.showHorizontal();
    ASSERT_TRUE(w.banner().back());
    EXPECT_NE(w.banner().back(), first);
    EXPECT_EQ(w.holder->numChildren(), 1);
}

class CarouselTest : public ::testing::Test {
protected:
    // A fatal failure raised here keeps the test body from running, so the tests can take a
    // version-2 banner standing at game 0 for granted.
    void SetUp() override {
        w.authorise();
        w.showHorizontal();
        ASSERT_TRUE(w.skin());
        ASSERT_EQ(w.shownGame(), 0);
    }
    BannerWorld w;
};

TEST_F(CarouselTest, ShowsEachGameFiveSecondsAndWrapsToTheFirst) {
    // Listed from the second game on, because the name is read after the move: pass 0 goes from
    // game 0 to 1, pass 2 wraps from 2 to 0.
    const std::vector<std::string> names = {"KITTY BATH TIME", "PIGGY MUD SPA", "TEDDY DENTIST"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(msUntilMove(w), 5 * SECOND, TICK);
        EXPECT_EQ(w.shownGame(), (i + 1) % 3);
        EXPECT_EQ(shownName(w), names[i]);
        // The game's own icon, at the carousel's size.
        auto icoCont = w.skin()->getChildAs<rt::DisplayObjectContainer>("icoCont");
        auto icon = w.shownIcon();
        ASSERT_TRUE(icon);
        // Compares pointers: the carousel displays the campaign's own icon object, not a copy.
        EXPECT_EQ(icon, w.banner().content().icons[(i + 1) % 3]);
        EXPECT_NEAR(icon->width(), Carousel::ICON_SIDE, 0.01);
        EXPECT_EQ(icoCont->getChildAt(icoCont->numChildren() - 1)->name(), "osv");
    }
}

// The arrow does not reset the clock. With 2 s already counted, the next move comes after the 5 s
// pause plus the remaining 3 s, 8 s in all; the move after that takes the plain 5 s again.
TEST_F(CarouselTest, AnArrowMovesAtOnceAndPausesTheClockFiveSeconds) {
    w.h().advance(2 * SECOND);
    w.press("btnRight");
    EXPECT_EQ(w.shownGame(), 1);
    // The pause, then what the clock still lacked to five seconds.
    EXPECT_NEAR(msUntilMove(w), 5 * SECOND + 5 * SECOND - 2 * SECOND, 2 * TICK);
    EXPECT_EQ(w.shownGame(), 2);
    EXPECT_NEAR(msUntilMove(w), 5 * SECOND, TICK);
    ASSERT_EQ(w.shownGame(), 0);
    w.press("btnLeft");
    EXPECT_EQ(w.shownGame(), 2) << "left of the first is the last";
}

TEST_F(CarouselTest, StandsStillInTheBackgroundAndGoesOnWhereItWas) {
    w.h().advance(3 * SECOND);
    w.h().focusLost();
    w.h().advance(20 * SECOND);
    EXPECT_EQ(w.shownGame(), 0);
    w.h().focusBack();
    // Of the five seconds, three had passed before the focus was lost, so two remain; the 20 s in
    // the background count for nothing.
    EXPECT_NEAR(msUntilMove(w), 2 * SECOND, 2 * TICK);
}

TEST_F(CarouselTest, StandsStillOffTheStage) {
    // The banner stays a child of the holder; it is just no longer connected to the stage.
    w.h().stagePtr()->removeChild(w.holder);
    w.h().advance(20 * SECOND);
    EXPECT_EQ(w.shownGame(), 0);
}

TEST_F(CarouselTest, ReportsEachGameOnceABuildAndAgainAfterANewShow) {
    const std::string impression = "r=sendData/impression&id_campaign=";
    const std::string first = impression + "41&master_id=1000&device_id=" + Corvane::udid() + "&game_id=1004";
    EXPECT_EQ(w.served(first), 1u);
    // 16 s covers the moves at 5, 10 and 15 s, so the carousel is back at game 0 and the two
    // presses below revisit games already reported.
    w.h().advance(3 * 5 * SECOND + SECOND); // round the carousel once
    w.press("btnLeft");
    w.press("btnRight");
    EXPECT_EQ(w.served(impression, 3), 3u);
    // served() stops waiting once the count is reached, so asking for a fourth request gives a
    // surplus one half a second to turn up.
    EXPECT_EQ(w.served(impression, 4, std::chrono::milliseconds(500)), 3u) << "wrapping round reports nothing again";
    EXPECT_TRUE(w.h().logContains("\t\t[banner Impression GAME_ID]:41,1004"));
    EXPECT_TRUE(w.h().logContains("\t\t[banner Impression url]:https://<api>/index.php?r=sendData/impression"));
    // The log must show the placeholder in the URL, not the server's real host.
    EXPECT_FALSE(w.h().logContains(w.server.apiHost()));

    // A new build starts its own record of reported games, so the first game is reported a second
    // time.
    w.showHorizontal();
    EXPECT_EQ(w.served(first, 2), 2u);
}

TEST_F(CarouselTest, AClickReportsThePostAndOpensTheStoreLink) {
    // Replaces the link opener with one that records, so the click can be checked without opening
    // anything.
    auto links = rt::installRecordingLinkOpener(w.h().runtime());
    w.h().tick(); // the skin's frame scripts settle
    auto icon = w.banner().content().icons[0];
    ASSERT_EQ(icon->parent(), w.skin()->getChildByName("icoCont"));
    // The middle is taken in the icon's own coordinates; localToGlobal then accounts for its scale
    // and place on the stage.
    const rt::Point middle = icon->localToGlobal({icon->side() / 2, icon->side() / 2});
    w.h().click(middle.x, middle.y);

    EXPECT_EQ(w.device->events.count(Corvane::BANNER_CLICKED), 1);
    EXPECT_EQ(links->links(), std::vector<std::string>{"https://apps.example.org/details?id=com.tumbleberry.teddydentist"});
    ASSERT_EQ(w.served("POST "), 1u);
    std::string post;
    for (const auto& line : w.server.logLines())
        if (line.rfind("POST ", 0) == 0) post = line;
    EXPECT_NE(post.find("r=sendData/click"), std::string::npos) << post;
    for (const std::string& field :
         std::vector<std::string>{"id_game=1004", "device_id=" + Corvane::udid(), "creative_id=41", "master_id=1000"})
        EXPECT_NE(post.find(field), std::string::npos) << field << " in " << post;
}

} // namespace
} // namespace corvane
