/*
 * Checks the HTTPS side of the server as a client sees it: authorisation, the two game lists, the
 * report calls and the request log. Each test starts its own DevServer, so master ids, switches
 * and log lines do not pass from one test to the next. Answers are parsed as JSON and go through
 * two shared shape checks, and picture names found in them are then fetched over plain HTTP to
 * prove that they load. The test for installed games takes its keys and ids from the catalogue
 * file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Clients.h"

using namespace servertest;
using testsupport::DevServer;

namespace {

const std::string kCatalogue = std::string(PUPPY_SOURCE_DIR) + "/server/data/catalogue.json";

// Parses the file from the source tree on each call, so the ids and keys a test expects follow the
// data. If the file cannot be opened, the parse throws and the calling test fails.
json catalogue() {
    std::ifstream in(kCatalogue);
    return json::parse(in);
}

// Here count is the number of games expected after filtering, and both total and the array length
// must equal it. A failed ASSERT leaves only this helper and the caller carries on, while at()
// throws on a missing field and so ends the whole test.
void expectMoreGamesList(const json& list, size_t count) {
    ASSERT_TRUE(list.is_object());
    ASSERT_TRUE(list.at("games").is_array());
    EXPECT_EQ(list.at("total"), count);
    ASSERT_EQ(list.at("games").size(), count);
    for (const json& g : list.at("games")) {
        EXPECT_TRUE(g.at("campaign_id").is_number_integer());
        EXPECT_TRUE(g.at("id_game").is_number_integer());
        EXPECT_TRUE(g.at("title").is_string());
        EXPECT_TRUE(g.at("icon_url").is_string());
        EXPECT_TRUE(g.at("icon_last_update").is_string());
        EXPECT_TRUE(g.at("market_url").is_string());
        EXPECT_TRUE(g.at("priority").is_number_integer());
        EXPECT_TRUE(g.at("featured").is_number_integer());
    }
}

// A banner answer must hold exactly three games. Its entries use other field names than the longer
// list: game_id, icon and name here, against id_game, icon_url and title there.
void expectCampaign(const json& campaign) {
    ASSERT_TRUE(campaign.at("games").is_array());
    EXPECT_EQ(campaign.at("total"), 3);
    ASSERT_EQ(campaign.at("games").size(), 3u);
    for (const json& g : campaign.at("games")) {
        EXPECT_TRUE(g.at("game_id").is_number_integer());
        EXPECT_TRUE(g.at("campaign_id").is_number_integer());
        EXPECT_TRUE(g.at("icon").is_string());
        EXPECT_TRUE(g.at("market_url").is_string());
        EXPECT_TRUE(g.at("name").is_string());
    }
}

// A transport error or a status other than 200 gives an empty string, which isPng then turns down,
// so callers need no check of their own.
std::string png(httplib::Client& client, const std::string& path) {
    auto res = client.Get(path.c_str());
    if (!res || res->status != 200) return {};
    return res->body;
}

// Calling rfind with position 0 can match only at the start, so this is a prefix test on the
// eight-byte PNG signature. The rest of the picture is not looked at.
bool isPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

} // namespace

// The certificate has to match both the address and the name, since the client verifies the host
// it was given.
TEST(DevServerTls, VerifiesWithTheCaForBothNamesAndFailsWithoutIt) {
    DevServer server;
    for (const char* host : {"127.0.0.1", "localhost"}) {
        auto client = api(server, host);
        auto res = client->Get(authTarget().c_str());
        ASSERT_TRUE(res) << host << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 200) << host;
    }

    // This client is given no CA file, so the server's certificate has no known issuer. The test
    // asks for the verification error by name, because a refused connection would also give an
    // empty result.
    httplib::SSLClient untrusting("127.0.0.1", server.apiPort());
    untrusting.enable_server_certificate_verification(true);
    auto res = untrusting.Get(authTarget().c_str());
    EXPECT_FALSE(res);
    EXPECT_EQ(res.error(), httplib::Error::SSLServerVerification);

    // The API is not served in the clear.
    httplib::Client plain("127.0.0.1", server.apiPort());
    // A TLS port may leave a plain request unanswered, so the short timeout bounds the wait.
    // Either no answer or an error status passes.
    plain.set_read_timeout(3);
    auto clear = plain.Get(authTarget().c_str());
    EXPECT_TRUE(!clear || clear->status >= 400);
}

TEST(DevServerApi, AuthorisationCarriesEveryFieldAndPicturesThatLoad) {
    DevServer server;
    // The default target names no installed games, so the list below must hold the full 12.
    const json answer = apiJson(server, authTarget());
    EXPECT_EQ(answer.at("success"), true);
    EXPECT_TRUE(answer.at("master_id").is_number_integer());
    EXPECT_EQ(answer.at("banner_version"), 2);
    EXPECT_EQ(answer.at("banner_align"), 0);
    expectCampaign(answer.at("banners"));
    expectMoreGamesList(answer.at("moreapps"), 12);

    auto client = web(server);
    const std::string origin = "http://" + server.imageHost();
    for (const char* background : {"image_h", "image_v"})
        EXPECT_TRUE(isPng(png(*client, "/images/uploads/" + answer.at(background).get<std::string>()))) << background;
    // Banner icons are bare file names that need the upload folder put in front, while the longer
    // list carries whole addresses.
    for (const json& g : answer.at("banners").at("games"))
        EXPECT_TRUE(isPng(png(*client, "/images/uploads/" + g.at("icon").get<std::string>())));
    for (const json& g : answer.at("moreapps").at("games")) {
        const std::string url = g.at("icon_url");
        // The ASSERT must come before the substr, which cuts off the origin by length and leaves
        // the path to request.
        ASSERT_EQ(url.rfind(origin + "/images/uploads/", 0), 0u) << url;
        EXPECT_TRUE(isPng(png(*client, url.substr(origin.size())))) << url;
    }
}

TEST(DevServerApi, ListsLeaveOutInstalledGamesAndRejectBadKeys) {
    DevServer server;
    const json games = catalogue().at("games");
    // Installed games are sent as catalogue keys joined by commas, but the answers are checked by
    // id_game.
    const std::string installed = games[0].at("key").get<std::string>() + "," + games[3].at("key").get<std::string>();

    const json list = apiJson(server, "/index.php?r=campaign/viewMoreapps&key=" + std::string(kKey) +
                                          "&installed_games=" + installed);
    // Two of the 12 games are installed, so 10 remain.
    expectMoreGamesList(list, 10);
    for (const json& g : list.at("games")) {
        EXPECT_NE(g.at("id_game"), games[0].at("id_game"));
        EXPECT_NE(g.at("id_game"), games[3].at("id_game"));
    }
    // The banner still gets three games when one of its own is installed.
    const json campaign = apiJson(server, "/index.php?r=campaign/view&key=" + std::string(kKey) +
                                              "&installed_games=abc," + games[3].at("key").get<std::string>());
    // The list sent here starts with "abc", an entry that must not stop the real key after it from
    // being applied.
    expectCampaign(campaign);
    for (const json& g : campaign.at("games")) EXPECT_NE(g.at("game_id"), games[3].at("id_game"));

    const json accepted = apiJson(server, authTarget("device-1"));
    // The rejected keys are the good one in upper case, one that is too short and an empty one, so
    // the comparison must respect case.
    for (const std::string& key : {std::string("0123456789ABCDEF0123456789ABCDEF"), std::string("short"), std::string()}) {
        const json rejected = apiJson(server, authTarget("device-1", "", key));
        EXPECT_EQ(rejected.at("success"), false) << key;
        // A rejected key still gets the device's usual master id; only success and the lists
        // change.
        EXPECT_EQ(rejected.at("master_id"), accepted.at("master_id")) << key;
        EXPECT_FALSE(rejected.contains("moreapps")) << key;
        // apiJson throws unless the status is 200, so this also shows that the campaign route
        // reports a bad key in the body and not in the status.
        EXPECT_FALSE(apiJson(server, "/index.php?r=campaign/view&key=" + key + "&installed_games=").contains("games"));
    }
}

TEST(DevServerApi, MasterIdIsStablePerDevice) {
    DevServer server;
    const json first = apiJson(server, authTarget("device-a"));
    const json second = apiJson(server, authTarget("device-b"));
    // Asking for the first device again after another one shows that the id belongs to the device
    // and is not just the latest handed out.
    const json again = apiJson(server, authTarget("device-a"));
    EXPECT_NE(first.at("master_id"), second.at("master_id"));
    EXPECT_EQ(first.at("master_id"), again.at("master_id"));
}

TEST(DevServerApi, ReportsAnswerAndRefuseMissingFieldsOrTheWrongMethod) {
    DevServer server;
    auto client = api(server);
    struct Case {
        const char* method;
        std::string target;
        std::string body;
        int status;
    };
    // The trailing slash matters for impressions: "impression/" takes id_campaigns, while
    // "impression" wants id_campaign with game_id and answers 400 to the plural form. A click must
    // be a POST, so the same route by GET gives 405.
    const Case cases[] = {
        {"GET", "/index.php?r=sendData/moreappsClick&id_campaign=12&game_id=1001&master_id=0&device_id=d", "", 200},
        {"GET", "/index.php?r=sendData/moreappsImpression&id_campaigns=12_1001,12_1002&master_id=0&device_id=d", "", 200},
        {"GET", "/index.php?r=sendData/impression&id_campaign=41&master_id=0&device_id=d&game_id=1004", "", 200},
        {"GET", "/index.php?r=sendData/impression/&id_campaigns=41_1004&master_id=0&device_id=d", "", 200},
        {"POST", "/index.php?r=sendData/click", "id_game=1004&device_id=d&creative_id=41&master_id=0", 200},
        {"GET", "/index.php?r=sendData/impression&id_campaigns=41_1004&master_id=0&device_id=d", "", 400},
        {"POST", "/index.php?r=sendData/click", "id_game=1004&device_id=d", 400},
        {"GET", "/index.php?r=sendData/click&id_game=1&device_id=d&creative_id=4&master_id=0", "", 405},
        {"GET", "/index.php?r=nowhere", "", 404},
        {"GET", "/nowhere", "", 404},
    };
    for (const Case& c : cases) {
        auto res = std::string(c.method) == "POST"
                       ? client->Post(c.target.c_str(), c.body, "application/x-www-form-urlencoded")
                       : client->Get(c.target.c_str());
        ASSERT_TRUE(res) << c.target;
        EXPECT_EQ(res->status, c.status) << c.method << " " << c.target << " " << c.body;
        // The body is parsed only for accepted reports; for refusals just the status is checked.
        if (c.status == 200) {
            EXPECT_EQ(json::parse(res->body).at("success"), true) << c.target;
        }
    }
}

TEST(DevServerLog, HoldsEveryRequestAsSentWithItsFormBody) {
    DevServer server;
    // The escaped space has to reach the log still written as %20, which works because the API
    // client sends addresses without encoding them again.
    apiJson(server, authTarget("my%20device", "abc,de"));
    auto client = api(server);
    ASSERT_TRUE(client->Post("/index.php?r=sendData/click", "id_game=7&device_id=my%20device&creative_id=3&master_id=1000",
                            "application/x-www-form-urlencoded"));
    auto plain = web(server);
    ASSERT_TRUE(plain->Get("/cookie.privacy.php"));
    server.control("games", "3"); // test plumbing stays out of the log

    // Comparing whole vectors checks the order and also that nothing else was logged, the control
    // call included.
    EXPECT_EQ(server.logLines(),
              (std::vector<std::string>{
                  "GET " + authTarget("my%20device", "abc,de"),
                  "POST /index.php?r=sendData/click id_game=7&device_id=my%20device&creative_id=3&master_id=1000",
                  "GET /cookie.privacy.php"}));

    EXPECT_EQ(server.waitForLog("r=sendData/click").size(), 1u);
    // Nothing will match, so this call waits out its 50 ms and returns an empty vector.
    EXPECT_TRUE(server.waitForLog("r=nowhere", 1, std::chrono::milliseconds(50)).empty());

    server.clearLog();
    ASSERT_TRUE(plain->Get("/privacy.mobile.html"));
    EXPECT_EQ(server.logLines(), std::vector<std::string>{"GET /privacy.mobile.html"});
}
