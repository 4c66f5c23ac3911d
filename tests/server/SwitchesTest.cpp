#include <gtest/gtest.h>

#include "Clients.h"

using namespace servertest;
using testsupport::DevServer;

TEST(DevServerSwitches, CommandLineAndControlRouteChangeTheAnswers) {
    DevServer server({"--banner-version", "1", "--banner-align", "-1", "--games", "3"});
    json auth = apiJson(server, authTarget());
    EXPECT_EQ(auth.at("banner_version"), 1);
    EXPECT_EQ(auth.at("banner_align"), -1);
    EXPECT_EQ(auth.at("moreapps").at("total"), 3);
    EXPECT_EQ(auth.at("moreapps").at("games").size(), 3u);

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

    server.control("reject-key", "true");
    EXPECT_EQ(apiJson(server, authTarget()).at("success"), false);
}

TEST(DevServerSwitches, RefusedSwitchesChangeNothing) {
    DevServer server;
    const std::map<std::string, std::string> refused[] = {
        {{"banner-version", "3"}},
        {{"banner-align", "2"}},
        {{"consent", "maybe"}},
        {{"games", "-1"}},
        {{"fail", "1.5"}},
        {{"garbage-kind", "loud"}},
        {{"delay", "soon"}},
        {{"volume", "11"}},
        {{"banner-version", "1"}, {"games", "many"}}, // all or nothing
    };
    for (const auto& switches : refused) {
        try {
            server.control(switches);
            ADD_FAILURE() << "accepted " << switches.begin()->first;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("switch refused"), std::string::npos) << e.what();
        }
    }
    const json auth = apiJson(server, authTarget());
    EXPECT_EQ(auth.at("banner_version"), 2);
    EXPECT_EQ(auth.at("moreapps").at("total"), 12);
}
