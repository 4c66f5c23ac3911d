/*
 * Checks the switches that change what the server answers, given on the command line or sent to a
 * running server through DevServer::control. A test sets switches, asks for the authorisation
 * answer or one of the lists again, and compares the fields concerned. It also covers edits to
 * single games and switches that must be refused without any effect.
 */
#include <gtest/gtest.h>

#include "Clients.h"

using namespace servertest;
using testsupport::DevServer;

TEST(DevServerSwitches, CommandLineAndControlRouteChangeTheAnswers) {
    // The three values all differ from the ones a server starts with, or the checks below would
    // prove nothing.
    DevServer server({"--banner-version", "1", "--banner-align", "-1", "--games", "3"});
    json auth = apiJson(server, authTarget());
    EXPECT_EQ(auth.at("banner_version"), 1);
    EXPECT_EQ(auth.at("banner_align"), -1);
    EXPECT_EQ(auth.at("moreapps").at("total"), 3);
    EXPECT_EQ(auth.at("moreapps").at("games").size(), 3u);

    // The same server answers differently from the next request on, with no restart.
    server.control({{"banner-version", "2"}, {"banner-align", "1"}, {"games", "12"}});
    auth = apiJson(server, authTarget());
    EXPECT_EQ(auth.at("banner_version"), 2);
    EXPECT_EQ(auth.at("banner_align"), 1);
    EXPECT_EQ(auth.at("moreapps").at("games").size(), 12u);

    // More than the catalogue holds gives the whole catalogue; none gives an empty list.
    server.control("games", "40");
    EXPECT_EQ(apiJson(server, "/index.php?r=campaign/viewMoreapps&key=" + std::string(kKey) + "&installed_games=")
                  .at("total"), 12);
    server.control("games", "0");
    const json none = apiJson(server, "/index.php?r=campaign/viewMoreapps&key=" + std::string(kKey) + "&installed_games=");
    EXPECT_EQ(none.at("total"), 0);
    EXPECT_TRUE(none.at("games").empty());

    // Even the good key is now turned down, so a client's handling of rejection can be tried
    // without changing its key.
    server.control("reject-key", "true");
    EXPECT_EQ(apiJson(server, authTarget()).at("success"), false);
}

TEST(DevServerSwitches, GameEditsChangeBothListsAsANewServerVersionWould) {
    DevServer server;
    const std::string list = "/index.php?r=campaign/viewMoreapps&key=" + std::string(kKey) + "&installed_games=";
    const std::string banner = "/index.php?r=campaign/view&key=" + std::string(kKey) + "&installed_games=";
    const json before = apiJson(server, list);
    // Gives a copy of the matching game, or a null value if there is none, which is how the tests
    // see that a game was dropped. The id field is a parameter because one list calls it id_game
    // and the other game_id.
    auto byId = [](const json& answer, const char* idField, int id) {
        for (const json& g : answer.at("games"))
            if (g.at(idField) == id) return g;
        return json();
    };

    // Game edits are named by field and id, as in "title.1004", and all four go in one call.
    server.control({{"title.1004", "Teddy Dentist Deluxe"}, {"icon-stamp.1002", "2027-01-01 00:00:00"},
                    {"featured.1003", "1"}, {"drop.1001", "true"}});
    const json after = apiJson(server, list);
    // One of the 12 games is dropped, which leaves 11.
    EXPECT_EQ(after.at("total"), 11);
    EXPECT_TRUE(byId(after, "id_game", 1001).is_null());
    EXPECT_EQ(byId(after, "id_game", 1004).at("title"), "Teddy Dentist Deluxe");
    EXPECT_EQ(byId(after, "id_game", 1002).at("icon_last_update"), "2027-01-01 00:00:00");
    EXPECT_EQ(byId(after, "id_game", 1003).at("featured"), 1);
    // Untouched fields stay as they were.
    EXPECT_EQ(byId(after, "id_game", 1002).at("title"), byId(before, "id_game", 1002).at("title"));

    const json campaign = apiJson(server, banner);
    // The banner must still have three games without 1001, so a dropped game's place has to be
    // filled by another.
    EXPECT_EQ(campaign.at("games").size(), 3u);
    EXPECT_TRUE(byId(campaign, "game_id", 1001).is_null());
    EXPECT_EQ(byId(campaign, "game_id", 1004).at("name"), "Teddy Dentist Deluxe");

    // Dropping only hides the game: setting the switch to false brings the total back to 12.
    server.control("drop.1001", "false");
    EXPECT_EQ(apiJson(server, list).at("total"), 12);
}

TEST(DevServerSwitches, RefusedSwitchesChangeNothing) {
    DevServer server;
    // Each entry is one control call. The list covers values out of range, values of the wrong
    // type, unknown switches and game edits with a bad field or id.
    const std::map<std::string, std::string> refused[] = {
        {{"banner-version", "3"}},
        {{"banner-align", "2"}},
        {{"consent", "maybe"}},
        {{"games", "-1"}},
        {{"fail", "1.5"}},
        {{"garbage-kind", "loud"}},
        {{"delay", "soon"}},
        {{"volume", "11"}},
        {{"featured.1004", "yes"}},
        {{"colour.1004", "red"}},
        {{"title.first", "x"}},
        {{"banner-version", "1"}, {"games", "many"}}, // all or nothing
    };
    for (const auto& switches : refused) {
        try {
            server.control(switches);
            // Reached only if control did not throw. It records the failure without leaving the
            // test, so the remaining entries are still tried.
            ADD_FAILURE() << "accepted " << switches.begin()->first;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("switch refused"), std::string::npos) << e.what();
        }
    }
    const json auth = apiJson(server, authTarget());
    // The last entry joins a valid banner-version of 1 with a bad games value. Were the valid half
    // applied, this would read 1 and not the starting value of 2.
    EXPECT_EQ(auth.at("banner_version"), 2);
    EXPECT_EQ(auth.at("moreapps").at("total"), 12);
}
