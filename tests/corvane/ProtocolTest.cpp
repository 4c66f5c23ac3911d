/*
 * Pins down both directions of the exchange with the promotion server without touching a network:
 * the request objects that Requests and Path build, and the structures parsed from answer texts.
 * The request tests share a fixture that installs known hosts before each test, so expected
 * addresses can be written out in full. The answer tests hand JSON literals straight to the
 * parsers. Together they fix one rule for answers: a text unusable as a whole throws AnswerError,
 * while a bad entry or field inside a usable one is dropped or read as missing.
 */
#include <gtest/gtest.h>

#include "corvane/Answers.h"
#include "corvane/Path.h"
#include "corvane/Requests.h"
#include "runtime/platform/Settings.h"
#include "runtime/testing/Harness.h"

namespace corvane {
namespace {

// SetUp runs before each test, so a test may install other settings midway, as the masking test
// does, without affecting the next. The harness is a member and therefore exists before the
// settings are installed.
class RequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Settings settings;
        settings.set(rt::Settings::PROMO_HOST, "api.test:8443");
        settings.set(rt::Settings::PROMO_IMAGE_HOST, "img.test:8080");
        rt::Settings::install(settings);
    }
    rt::testing::Harness h;
};

TEST_F(RequestsTest, EveryAddressByteForByte) {
    const std::string api = "https://api.test:8443/index.php?r=";
    const std::string key = "ab cd&e=f"; // a key that needs encoding shows that values are encoded
    // Whole addresses are compared, so parameter order and empty values count too: an empty device
    // id must still give `udid=`. Only values are encoded; the slash in the route `getAuth/index`
    // stays, while the one in `dev/1` becomes `%2F`. An unencoded `&` in the key would start a new
    // parameter.
    struct Case {
        rt::URLRequest request;
        std::string url;
    } cases[] = {
        {Requests::auth(key, true, "dev/1", "k1,k2"),
         api + "getAuth/index&key=ab%20cd%26e%3Df&install=true&udid=dev%2F1&instantiate=true&installed_games=k1%2Ck2"},
        {Requests::auth(key, false, "", ""),
         api + "getAuth/index&key=ab%20cd%26e%3Df&install=false&udid=&instantiate=true&installed_games="},
        {Requests::moreApps(key, "k1,k2"), api + "campaign/viewMoreapps&key=ab%20cd%26e%3Df&installed_games=k1%2Ck2"},
        {Requests::campaign(key, "k1"), api + "campaign/view&key=ab%20cd%26e%3Df&installed_games=k1"},
        {Requests::moreAppsClick(12, 345, 0, "dev"),
         api + "sendData/moreappsClick&id_campaign=12&game_id=345&master_id=0&device_id=dev"},
        {Requests::moreAppsImpression("12_345,13_346", 7, "dev"),
         api + "sendData/moreappsImpression&id_campaigns=12_345%2C13_346&master_id=7&device_id=dev"},
        {Requests::bannerImpression(12, 7, "dev", 345),
         api + "sendData/impression&id_campaign=12&master_id=7&device_id=dev&game_id=345"},
        {Requests::bannerImpressions("1_2,3_4", 7, "dev"),
         api + "sendData/impression/&id_campaigns=1_2%2C3_4&master_id=7&device_id=dev"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.request.url, c.url);
        EXPECT_EQ(c.request.method, "GET");
        // A GET carries its values in the address alone, so the form data must stay empty.
        EXPECT_TRUE(c.request.data.fields().empty()) << c.url;
    }
}

TEST_F(RequestsTest, BannerClickIsAFormPost) {
    auto click = Requests::bannerClick("345", "dev 1", 12, 7);
    EXPECT_EQ(click.url, "https://api.test:8443/index.php?r=sendData/click");
    EXPECT_EQ(click.method, "POST");
    // The values travel in the body and the address ends at the route. They are still
    // percent-encoded: the space in `dev 1` becomes `%20`, not a plus sign.
    EXPECT_EQ(click.data.toString(), "id_game=345&device_id=dev%201&creative_id=12&master_id=7");
}

TEST_F(RequestsTest, ImageBaseAndMaskedHosts) {
    EXPECT_EQ(Path::icon("a.png"), "http://img.test:8080/images/uploads/a.png");
    EXPECT_EQ(Path::forLog("https://api.test:8443/index.php?r=x and http://img.test:8080/images/uploads/a.png"),
              "https://<api>/index.php?r=x and http://<img>/images/uploads/a.png");

    rt::Settings same; // the image host defaults to the API host; the scheme still tells them apart
    same.set(rt::Settings::PROMO_HOST, "one.test");
    rt::Settings::install(same);
    EXPECT_EQ(Path::icon("b"), "http://one.test/images/uploads/b");
    EXPECT_EQ(Path::forLog(Path::url() + " " + Path::icon("b") + " one.test"),
              "https://<api>/index.php?r= http://<img>/images/uploads/b <api>");
}

TEST(AnswersTest, ListTakesTheFirstTotalUsableEntries) {
    const std::string games = R"([
        {"campaign_id": 1, "id_game": 10, "title": "A", "icon_url": "http://x/a.png", "icon_last_update": "19-01-05",
         "market_url": "market://a", "priority": 3, "featured": 1},
        {"campaign_id": "2", "id_game": "20", "title": 5, "featured": "x"},
        {"campaign_id": "3a", "id_game": 30},
        {"campaign_id": 4.5, "id_game": 40},
        {"campaign_id": -5, "id_game": 50},
        {"campaign_id": "../6", "id_game": 60},
        {"campaign_id": 99999999999, "id_game": 70},
        "not an object",
        {"campaign_id": 8, "id_game": 80}
    ])";
    // `skipped` counts the unusable entries passed over before `total` games were found. With
    // total 2 the first two entries suffice and nothing is skipped; with 9 the whole array is
    // read, giving three games and six skipped. Ids may be numbers or numeric strings, but `3a`,
    // 4.5, -5, `../6` and a value beyond 32 bits are refused.
    struct Case {
        std::string total;
        std::vector<std::string> pairs;
        int skipped;
    } cases[] = {
        {"2", {"1_10", "2_20"}, 0},
        {"1e300", {"1_10", "2_20", "8_80"}, 6}, // beyond the array: what exists
        {"\"9\"", {"1_10", "2_20", "8_80"}, 6},
        {"0", {}, 0},
        {"-4", {}, 0},
        {"\"many\"", {}, 0},
        {"null", {}, 0},
    };
    for (const auto& c : cases) {
        auto list = parseListAnswer(R"({"total": )" + c.total + R"(, "games": )" + games + "}");
        std::vector<std::string> pairs;
        for (const auto& g : list.games) pairs.push_back(g.pair());
        EXPECT_EQ(pairs, c.pairs) << "total " << c.total;
        EXPECT_EQ(list.skipped, c.skipped) << "total " << c.total;
        EXPECT_EQ(list.allPairs, "1_10,2_20,8_80"); // every usable entry, whatever the total
    }
    auto list = parseListAnswer(R"({"total": 2, "games": )" + games + "}");
    EXPECT_EQ(list.games[0].title, "A");
    EXPECT_EQ(list.games[0].icon_last_update, "19-01-05");
    EXPECT_EQ(list.games[0].market_url, "market://a");
    EXPECT_EQ(list.games[0].priority, 3);
    EXPECT_EQ(list.games[0].featured, 1);
    EXPECT_EQ(list.games[1].title, ""); // wrong types read as missing
    EXPECT_EQ(list.games[1].featured, 0);
}

TEST(AnswersTest, UnusableTextsThrow) {
    // The brackets balance, so only the depth of 100000 makes this text unusable. A parser that
    // recursed without a limit could exhaust the stack here instead of throwing.
    const std::string deep = R"({"total": 1, "games": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The braced list needs one element type, `const char*`, which is why `deep` is passed through
    // c_str(). Each text goes to both parsers, since lists and campaigns alike need an object with
    // a `games` array.
    for (const std::string text : {"", "<html>oops</html>", R"({"total": 3, "games": [{"campaign)", "[1,2]", "\"games\"",
                                   R"({"total": 3})", R"({"total": 3, "games": {"0": {}}})", deep.c_str()}) {
        EXPECT_THROW(parseListAnswer(text), AnswerError) << text.substr(0, 40);
        EXPECT_THROW(parseCampaignAnswer(text), AnswerError) << text.substr(0, 40);
    }
    EXPECT_THROW(parseAuthAnswer("<html>"), AnswerError);
    EXPECT_THROW(parseAuthAnswer(R"({"a": )" + std::string(100, '{') + std::string(100, '}') + "}"), AnswerError);
    // An empty object is acceptable here, unlike for the lists above: each authorisation field may
    // be missing.
    EXPECT_NO_THROW(parseAuthAnswer("{}"));
}

TEST(AnswersTest, AuthorisationFieldsAreChecked) {
    auto full = parseAuthAnswer(R"({"success": true, "master_id": 77, "banner_version": 1, "banner_align": -1,
        "image_h": "h.png", "image_v": "v.png",
        "banners": {"total": 3, "games": [{"game_id": 5, "campaign_id": 6, "icon": "i.png", "market_url": "m",
                                           "name": "Pony"}, {"game_id": "x", "campaign_id": 7}]},
        "moreapps": {"total": 1, "games": [{"campaign_id": 1, "id_game": 2}]}})");
    EXPECT_TRUE(full.success);
    EXPECT_EQ(full.master_id, 77);
    EXPECT_EQ(full.banner_version, 1);
    EXPECT_EQ(full.banner_align, -1);
    EXPECT_EQ(full.image_h, "h.png");
    ASSERT_TRUE(full.banners);
    // The total promises three banners, but only two entries exist and the second has the game id
    // `x`, so one is left.
    ASSERT_EQ(full.banners->games.size(), 1u);
    // pair() puts the campaign first: campaign 6 and game 5 give `6_5`. Banner entries name the
    // game `game_id`, the moreapps entries `id_game`.
    EXPECT_EQ(full.banners->games[0].pair(), "6_5");
    EXPECT_EQ(full.banners->games[0].name, "Pony");
    ASSERT_TRUE(full.moreapps);
    EXPECT_EQ(full.moreapps->allPairs, "1_2");

    // Each field here has a wrong type or a zero. None of them makes the parser throw; each one
    // reads as unset, so the rest of an answer stays usable.
    auto odd = parseAuthAnswer(R"({"success": "true", "master_id": "seven", "banner_version": 0, "banner_align": 0,
        "image_h": 5, "banners": [], "moreapps": {"total": 2}})");
    EXPECT_FALSE(odd.success); // only the JSON value true
    EXPECT_FALSE(odd.master_id);
    EXPECT_FALSE(odd.banner_version); // 0 keeps what init set
    EXPECT_FALSE(odd.banner_align);
    EXPECT_EQ(odd.image_h, "");
    EXPECT_FALSE(odd.banners);
    EXPECT_FALSE(odd.moreapps); // no games array: unusable
}

} // namespace
} // namespace corvane
