// What the banner makes of campaigns of other sizes, pictures that do not come and broken answers.
#include <gtest/gtest.h>

#include "corvane/banner/BannerFixture.h"
#include "corvane/construct/Background.h"
#include "runtime/text/TextField.h"

namespace corvane {
namespace {

using testing::BannerWorld;
namespace fs = std::filesystem;

// Builds an answer directly, without the parser or server. Game ids run from 2000, the campaign is
// 50 throughout, and the five icon names repeat from the sixth game on.
CampaignAnswer campaignOf(int games) {
    const char* icons[] = {"teddy_dentist.png", "kitty_bath_time.png", "piggy_mud_spa.png", "panda_picnic.png",
                           "bunny_bakery.png"};
    CampaignAnswer c;
    c.total = games;
    for (int i = 0; i < games; ++i)
        c.games.push_back({2000 + i, 50, icons[i % 5], "https://apps.example.org/" + std::to_string(i),
                           "Game " + std::to_string(i)});
    return c;
}

// Call this only once the thumbnail row is built, as it dereferences the container directly.
int rowSize(BannerWorld& w) { return w.banner().thumbsContainer()->numChildren(); }

TEST(BannerInput, CampaignsOfOtherSizesShowTheirFirstThreeGames) {
    struct Case {
        int games;
        int shown;
    };
    // Each size gets a world of its own, so no icons or carousel position carry over.
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{5, 3}}) {
        SCOPED_TRACE(c.games);
        BannerWorld w;
        w.authorise();
        w.banner().onCampaign(campaignOf(c.games));
        ASSERT_EQ(static_cast<int>(w.banner().iconsNext().size()), c.shown);
        ASSERT_TRUE(w.tickUntil([&] { return BannerWorld::allLoaded(w.banner().iconsNext()); })); // over the wire, in wall time
        w.showHorizontal();
        // The carousel goes round the games there are.
        std::vector<int> seen;
        // Each pass moves the virtual clock 5100 ms, enough for one carousel step. Two games give
        // 0, 1, 0, 1; five are cut to three and give 0, 1, 2, 0.
        for (int i = 0; i < 4; ++i) {
            seen.push_back(w.shownGame());
            w.h().advance(5100);
        }
        std::vector<int> expected;
        for (int i = 0; i < 4; ++i) expected.push_back(i % c.shown);
        EXPECT_EQ(seen, expected);

        // The row leaves the places of missing games empty. The banner asked the server for its
        // next campaign when it was built: that answer lands first, so it cannot replace ours.
        ASSERT_TRUE(w.tickUntil([&] { return !w.banner().iconsNext().empty(); }));
        w.server.control("banner-version", "1");
        // authorise() started this world in version 2; the thumbnail row checked below needs
        // version 1, so the switch must come before showHorizontal().
        Corvane::init(testing::KEY, 1); // a repeated init only sets the version
        w.banner().onCampaign(campaignOf(c.games));
        ASSERT_TRUE(w.tickUntil([&] { return BannerWorld::allLoaded(w.banner().iconsNext()); }));
        w.showHorizontal();
        ASSERT_TRUE(w.banner().thumbsContainer());
        EXPECT_EQ(rowSize(w), c.shown);
    }
}

TEST(BannerInput, ANewerNextCampaignBringsItsOwnIcons) {
    BannerWorld w;
    w.authorise();
    CampaignAnswer newer = campaignOf(3);
    // campaignOf() gives campaign 50, so 77 on the shown icon proves that the later campaign
    // replaced the waiting one, pictures included.
    for (auto& game : newer.games) game.campaign_id = 77;
    w.banner().onCampaign(newer); // after the authorisation's campaign, before any show
    ASSERT_EQ(w.banner().iconsNext().size(), 3u);
    w.showHorizontal();
    auto icon = w.shownIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->campaign_id(), "77");
    EXPECT_EQ(icon->game_id(), "2000");
}

TEST(BannerInput, NamesAreUpperCasedAndHostileOnesTamed) {
    std::string longName;
    for (int i = 0; i < 200; ++i) longName += "word ";
    struct Case {
        std::string name, shown;
    };
    // The first name shows that upper-casing works on characters, not bytes. The second has 1000
    // characters and is cut inside a word with an ellipsis. The byte ff cannot occur in UTF-8, so
    // it alone turns into the replacement character.
    const Case cases[] = {
        {"\xc3\xa9toile", "\xc3\x89TOILE"},
        {longName, "WORD WORD WORD WORD WORD WORD WORD WORD WORD WOR\u2026"}, // not minutes of fitting
        {"bad \xff bytes", "BAD \ufffd BYTES"},
    };
    BannerWorld w;
    w.authorise();
    CampaignAnswer campaign = campaignOf(3);
    for (size_t i = 0; i < 3; ++i) campaign.games[i].name = cases[i].name;
    w.banner().onCampaign(campaign);
    w.showHorizontal();
    for (const auto& c : cases) {
        EXPECT_EQ(w.skin()->getChildAs<rt::TextField>("txt")->text(), c.shown);
        // Steps to the next game, so the cases must stay in the order in which their names were
        // put into the campaign.
        w.press("btnRight");
    }
}

TEST(BannerInput, APictureThatDoesNotDecodeLeavesItsPlaceEmpty) {
    rt::testing::TempDir data;
    // The pictures are spoilt in a copy, which leaves the source tree's server data untouched.
    fs::copy(fs::path(PUPPY_SOURCE_DIR) / "server" / "data", data.path(), fs::copy_options::recursive);
    for (const char* broken : {"kitty_bath_time.png", "banner_h.png"})
        std::ofstream(data.path() / "images" / broken, std::ios::trunc) << "<html>not a picture</html>";
    BannerWorld w({"--data", data.path().string(), "--banner-version", "1"});
    Corvane::init(testing::KEY);
    // Waits for icons 0 and 2 only. Icon 1 is the spoilt picture and never counts as loaded, so
    // authorise(), which waits for all of them, would run into its time limit.
    ASSERT_TRUE(w.tickUntil([&] {
        const auto& icons = w.banner().iconsNext();
        return icons.size() == 3 && icons[0]->pictureLoaded() && icons[2]->pictureLoaded();
    }));
    ASSERT_TRUE(w.tickUntil([&] { return w.h().logContains("Error: cannot decode"); })) << w.h().logText();
    w.showHorizontal();
    ASSERT_EQ(rowSize(w), 3);
    EXPECT_FALSE(w.banner().content().icons[1]->pictureLoaded());
    EXPECT_NEAR(w.banner().content().icons[1]->width(), 242, 1e-9) << "its place keeps its size";
    auto bg = std::dynamic_pointer_cast<Background>(w.banner().back()->getChildAt(0));
    ASSERT_TRUE(bg);
    // The background object is still built when its own picture, `banner_h.png`, fails to decode;
    // it just holds no picture.
    EXPECT_EQ(bg->picture->numChildren(), 0);
    EXPECT_EQ(w.served("GET /images/uploads/kitty_bath_time.png"), 1u) << "not retried";
}

TEST(BannerInput, BrokenCampaignAnswersKeepTheBannerGoing) {
    for (const char* kind : {"short", "not-json", "types", "total", "negative-total", "ids"}) {
        SCOPED_TRACE(kind);
        BannerWorld w;
        w.authorise();
        // Switched on only after a good authorisation, so the first show has a sound campaign. The
        // spoilt answer is the one to the request for the next campaign, which building the banner
        // sends.
        w.server.control({{"garbage", "1"}, {"garbage-kind", kind}});
        w.showHorizontal();
        ASSERT_TRUE(w.skin());
        // served() keeps ticking until the request is in the log, so the second show cannot come
        // before the banner has asked.
        ASSERT_EQ(w.served("r=campaign/view&"), 1u);
        w.h().advance(1000);
        w.showHorizontal();
        // Whatever was usable is shown, each game with its own icon; nothing else.
        const auto& content = w.banner().content();
        // An answer may be unusable as a whole or in part, so a missing campaign is accepted too.
        // If there is one, icons and games must match in number, with three at most.
        if (content.dataLoaded) {
            EXPECT_EQ(content.icons.size(), content.dataLoaded->games.size());
            EXPECT_LE(content.icons.size(), 3u);
        }
        // Nothing is checked after this: twelve virtual seconds cover two carousel steps of 5100
        // ms, and the banner only has to get through them.
        w.h().advance(12000);
    }
}

} // namespace
} // namespace corvane
