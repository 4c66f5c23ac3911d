// The client against the development server on loopback, over verified TLS.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "corvane/Answers.h"
#include "corvane/Corvane.h"
#include "corvane/Data.h"
#include "corvane/Requests.h"
#include "corvane/support/CorvaneFixture.h"
#include "runtime/core/Application.h"
#include "runtime/core/Sprite.h"
#include "runtime/io/FileStream.h"
#include "runtime/platform/NetworkInfo.h"
#include "support/DevServer.h"

namespace corvane {
namespace {

using testing::Device;
using testing::KEY;
using testsupport::DevServer;

// The start of a logged GET: method, space, then the path up to the route. Expectations built on
// it are compared with the server's log lines.
const std::string API = "GET /index.php?r=";
const std::string OTHER_KEY = "fedcba9876543210fedcba9876543210";

// Client and server really talk over sockets, but the client moves only when ticked. A test
// therefore waits by ticking until the state or the server's log shows what it needs; sleeping
// alone would never bring an answer in.
class ServerTest : public ::testing::Test {
protected:
    // The arguments reach the server before the first start(), so a derived fixture can choose the
    // server's behaviour for its whole life.
    explicit ServerTest(std::vector<std::string> args = {}) : server(std::move(args)) { start(); }
    ~ServerTest() override {
        device.reset(); // first: curl's kept-alive connections close before the server stops
        rt::ExtensionRegistry::remove(CorvaneExtension::EXT_CONTEXT_ID);
    }

    // Plays a restart of the game: the old device is destroyed before its successor is built,
    // while the folder and the server stay. Stored data and the server's log therefore survive,
    // and only clearLog() or Data::clear() empties them. Tests call init afterwards, once the
    // hosts and the plugin are set.
    void start() {
        device.reset();
        device = std::make_unique<Device>(dir.path());
        device->useStandIns();
        device->useHosts(server.apiHost(), server.imageHost(), DevServer::caFile().string());
        testing::installDevicePlugin(dir.path());
    }
    rt::testing::Harness& h() { return device->harness; }

    // Ticks (as fast as it can) until the condition holds; false after a few wall seconds.
    template <class Condition>
    bool tickUntil(Condition done, double seconds = 10) {
        // The limit is wall time because the answers come from a real server; virtual time could
        // run out long before one arrives.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is checked before the deadline, so one that already holds succeeds without
        // a tick.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            h().tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool authorised() {
        // The value 1 means that an answer was processed, not that the key was accepted: a refused
        // key gets here too.
        return tickUntil([] { return Corvane::getAuthLoaded() == 1; });
    }
    // The server's log lines with the needle, ticking (the transfers move on ticks) until one is there.
    std::vector<std::string> arrived(const std::string& needle) {
        tickUntil([&] { return logged(needle) > 0; });
        // The two extra ticks give a doubled request a chance to show up, since callers expect an
        // exact number of lines. The log is then read with no wait, because the waiting was done
        // by ticking. A timeout is not reported here; callers see it in the size of the result.
        h().tick(2);
        return server.waitForLog(needle, 1, std::chrono::milliseconds(0));
    }
    size_t logged(const std::string& needle) const {
        size_t n = 0;
        // Counts lines, not occurrences: a line holding the needle twice adds one.
        for (const auto& line : server.logLines()) n += line.find(needle) != std::string::npos;
        return n;
    }
    std::shared_ptr<rt::Sprite> holder() { return h().add(std::make_shared<rt::Sprite>()); }

    // The order matters: folder and server must exist when the constructor calls start(), and
    // members are destroyed in reverse.
    rt::testing::TempDir dir;
    DevServer server;
    std::unique_ptr<Device> device;
};

TEST_F(ServerTest, EveryRequestArrivesAsBuilt) {
    // Another game of the publisher was started here before.
    rt::FileStream::writeRecordFile(rt::File(rt::StorageRoot::Documents, "corvaneinstalledList/installedGames.str"),
                                    OTHER_KEY);
    Corvane::init(KEY);
    ASSERT_TRUE(authorised());
    const std::string id = Corvane::udid();
    // The key found in the shared documents comes first, the game's own is appended, and the comma
    // between them is encoded.
    const std::string installed = OTHER_KEY + "%2C" + KEY;
    // Read only after authorisation, because the number comes with that answer and the reports
    // below must carry it.
    const int master = Corvane::master_id();
    EXPECT_GE(master, 1000); // handed out by the server
    EXPECT_TRUE(Corvane::moreGamesEnable());

    Corvane::showMoreGamesApp(holder());
    Corvane::requestCampaign();
    ListGame game;
    game.campaign_id = 12;
    game.id_game = 345;
    Corvane::clickGame(game);
    Corvane::sendReport(Requests::bannerImpression(12, master, id, 345));
    Corvane::sendReport(Requests::bannerImpressions("1_2,3_4", master, id), true);
    Corvane::sendReport(Requests::bannerClick("345", id, 12, master));
    // A key that needs encoding, sent as built.
    Corvane::sendReport(Requests::moreApps("k y+&=", "a,b"));

    const std::string m = std::to_string(master);
    const std::vector<std::string> expected = {
        API + "getAuth/index&key=" + KEY + "&install=true&udid=" + id + "&instantiate=true&installed_games=" + installed,
        API + "campaign/view&key=" + KEY + "&installed_games=" + installed,
        API + "sendData/moreappsClick&id_campaign=12&game_id=345&master_id=" + m + "&device_id=" + id,
        API + "sendData/impression&id_campaign=12&master_id=" + m + "&device_id=" + id + "&game_id=345",
        API + "sendData/impression/&id_campaigns=1_2%2C3_4&master_id=" + m + "&device_id=" + id,
        "POST /index.php?r=sendData/click ",
        API + "campaign/viewMoreapps&key=k%20y%2B%26%3D&installed_games=a%2Cb",
    };
    // Exactly one line each: neither lost nor sent twice. The ampersand after campaign/view keeps
    // that needle from also matching viewMoreapps.
    for (const auto& line : expected) EXPECT_EQ(arrived(line).size(), 1u) << line;

    auto impression = arrived("r=sendData/moreappsImpression");
    ASSERT_EQ(impression.size(), 1u);
    std::string pairs = Corvane::moreGamesAppList();
    // Encodes the commas as the request does; the loop ends because the replacement holds no
    // comma. Twelve pairs have eleven commas between them, hence the eleven percent signs counted
    // below.
    for (size_t at = pairs.find(','); at != std::string::npos; at = pairs.find(',')) pairs.replace(at, 1, "%2C");
    EXPECT_EQ(impression[0], API + "sendData/moreappsImpression&id_campaigns=" + pairs + "&master_id=" + m +
                                 "&device_id=" + id);
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), '%'), 11); // the twelve games of the catalogue

    // For a POST the server logs the form body after the address, separated by a space.
    auto click = arrived("POST /index.php?r=sendData/click");
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(click[0], "POST /index.php?r=sendData/click id_game=345&device_id=" + id + "&creative_id=12&master_id=" + m);
    // This line depends on the answer, which can come back some ticks after the request was
    // logged, so it is waited for.
    EXPECT_TRUE(tickUntil([&] { return device->hasLogged("Impression: {\"success\":true}"); }));
}

TEST_F(ServerTest, InstallIsTrueOnceAndAgainAfterTheDataIsCleared) {
    Corvane::init(KEY);
    ASSERT_TRUE(authorised());
    const std::string id = Corvane::udid();
    start();
    Corvane::init(KEY);
    ASSERT_TRUE(authorised());
    // Clearing makes the next start count as an install again, but the id stays the same, so it
    // does not depend on the cleared data alone.
    Data::clear();
    start();
    Corvane::init(KEY);
    ASSERT_TRUE(authorised());
    // No ticking is needed here: each start was followed until its answer, so the three requests
    // have already been logged.
    auto auths = server.waitForLog("r=getAuth/index", 3);
    ASSERT_EQ(auths.size(), 3u);
    const std::string tail = "&udid=" + id + "&instantiate=true&installed_games=" + KEY;
    EXPECT_EQ(auths[0], API + "getAuth/index&key=" + KEY + "&install=true" + tail);
    EXPECT_EQ(auths[1], API + "getAuth/index&key=" + KEY + "&install=false" + tail);
    EXPECT_EQ(auths[2], API + "getAuth/index&key=" + KEY + "&install=true" + tail); // the same machine, the same id
}

TEST_F(ServerTest, GatesFollowAnswersOnTheClock) {
    struct Case {
        int delayMs;
        std::vector<double> networkChanges;
        size_t authRequests;
    } cases[] = {
        {1000, {3000}, 1},       // answered at 1 s: nothing leaves within the 6 s
        {1000, {3000, 7000}, 2}, // after the reset, a change authorises again
        {7000, {8000}, 1},       // answered after the reset: no more authorisations
    };
    for (const auto& c : cases) {
        server.clearLog();
        server.control("delay", std::to_string(c.delayMs));
        start();
        // The server delays its answers in real time, so the virtual clock has to keep pace with
        // it for the two to be comparable.
        h().followWallClock();
        Corvane::init(KEY);
        for (double t : c.networkChanges) {
            // The times count from the start of this case's new harness, so only the remaining
            // distance is advanced.
            h().advance(t - h().now());
            rt::NetworkInfo::current()->notifyChange();
        }
        h().advance(300);
        EXPECT_EQ(server.logLines().size(), c.authRequests) << c.delayMs;
        // With changes at 3 s and 7 s, the first falls inside the 6 s and sends nothing, the
        // second authorises again. The state is read 300 ms later, before that answer's 1000 ms
        // delay is over, so it is still -1.
        EXPECT_EQ(Corvane::getAuthLoaded(), c.authRequests == 2 ? -1 : 1) << c.delayMs;
    }
}

TEST_F(ServerTest, MoreGamesAfterARefusedKeyAndWithTheKeys) {
    server.control("reject-key", "true");
    Corvane::init(KEY);
    auto stage = holder();
    Corvane::showMoreGamesApp(stage); // at start-up: no list request
    ASSERT_TRUE(authorised());
    EXPECT_TRUE(h().logContains("Cant't load the Corvane API. Put a correct game key."));
    // Goes to 1600 ms on the harness clock, less what waiting for the answer already used, so that
    // the next call is past start-up.
    h().advance(1600 - h().now());
    Corvane::showMoreGamesApp(stage);
    Corvane::showMoreGamesApp(stage); // within 1.5 s of the first: no second request
    ASSERT_TRUE(tickUntil([] { return Corvane::moreGameListloaded() == 1; }));
    EXPECT_EQ(arrived("r=campaign/viewMoreapps").size(), 1u);
    EXPECT_FALSE(Corvane::moreGamesEnable()); // the list fills the panel but does not enable it
    EXPECT_FALSE(Corvane::moreGamesApp()->isOpen());
    // A list that arrives while the panel stays closed was not shown, so no impression is
    // reported.
    EXPECT_EQ(logged("r=sendData/moreappsImpression"), 0u);

    server.control("reject-key", "false");
    start(); // the next start authorises: panel open, the back key closes it and goes no further
    Corvane::init(KEY);
    ASSERT_TRUE(authorised());
    // Counts the keys that get through to the surrounding application: none while the panel is
    // open, then the second press, since the first one closed it.
    int hostHeard = 0;
    rt::Application::current().addEventListener(rt::KeyboardEvent::KEY_DOWN,
                                                rt::Listener::function("host", [&](rt::Event&) { ++hostHeard; }));
    Corvane::showMoreGamesApp(holder());
    EXPECT_TRUE(Corvane::moreGamesApp()->isOpen());
    h().keyDown(rt::Keyboard::BACK);
    EXPECT_EQ(hostHeard, 0);
    EXPECT_EQ(device->events.count(Corvane::MOREAPPS_DISMISSED), 1);
    h().keyDown(rt::Keyboard::BACK);
    EXPECT_EQ(hostHeard, 1);
    EXPECT_FALSE(h().runtime().exitRequested());

    Corvane::showMoreGamesApp(holder());
    // Closing through hide() reports the dismissal just as the back key did, which makes two; the
    // return value is false even so.
    EXPECT_FALSE(Corvane::hide());
    EXPECT_EQ(device->events.count(Corvane::MOREAPPS_DISMISSED), 2);
    // Two openings make two impressions. Both must have arrived before the line count is taken, or
    // a late one would look like traffic from the second init.
    ASSERT_TRUE(tickUntil([&] { return logged("r=sendData/moreappsImpression") == 2; }));
    const size_t before = server.logLines().size();
    Corvane::init(KEY, 1, 1);
    h().tick(5);
    EXPECT_EQ(server.logLines().size(), before); // a second init sends nothing
}

TEST_F(ServerTest, CachedListOpensBeforeAnyAnswer) {
    // The delay keeps the authorisation pending while the panel opens.
    server.control("delay", "1000");
    // The consumer comes filled with one game, as if from a cache, and is set before init so that
    // the panel is built with it.
    Corvane::setListConsumerFactory([](const std::string&, GameClick) {
        auto panel = std::make_unique<ListKeeper>();
        panel->newGamesListFromServer(parseListAnswer(R"({"total": 1, "games": [{"campaign_id": 9, "id_game": 90}]})"));
        return panel;
    });
    Corvane::init(KEY);
    Corvane::showMoreGamesApp(holder());
    EXPECT_TRUE(Corvane::moreGamesApp()->isOpen());
    EXPECT_EQ(Corvane::getAuthLoaded(), -1);
    auto impression = arrived("r=sendData/moreappsImpression");
    ASSERT_EQ(impression.size(), 1u);
    // The campaign list and the master id still have their values from before the answer, empty
    // and 0; the cached game 9_90 is not reported.
    EXPECT_EQ(impression[0], API + "sendData/moreappsImpression&id_campaigns=&master_id=0&device_id=" + Corvane::udid());
    EXPECT_EQ(logged("r=campaign/viewMoreapps"), 0u);
}

class FaultyServerTest : public ServerTest {
protected:
    // The server mixes failed and garbled answers with good ones; the fixed seed helps to repeat
    // the same choices.
    FaultyServerTest() : ServerTest({"--fail", "0.3", "--garbage", "0.5", "--seed", "7"}) {}
};

TEST_F(FaultyServerTest, FaultsLeaveTheClientRunning) {
    for (const char* kind : {"short", "not-json", "types", "total", "negative-total", "ids", "any"}) {
        server.control("garbage-kind", kind);
        start();
        Corvane::init(KEY);
        auto stage = holder();
        const std::string id = Corvane::udid();
        // Two virtual minutes of network changes, panel calls and banner campaigns.
        for (int second = 0; second < 120; ++second) {
            h().advance(1000);
            if (second % 7 == 0) rt::NetworkInfo::current()->notifyChange();
            Corvane::showMoreGamesApp(stage);
            Corvane::requestCampaign();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        // Whatever the answers held, the stored id and the list of installed games must be
        // unchanged, and the log must not show the API host.
        EXPECT_EQ(Data::load(Data::UDID), id) << kind;
        EXPECT_EQ(Corvane::installedGames(), KEY) << kind;
        EXPECT_FALSE(h().logContains(server.apiHost())) << kind;
        Corvane::hide();
    }
    // Seven starts account for seven authorisations, so more than seven proves that the client
    // asked again later.
    EXPECT_GT(logged("r=getAuth/index"), 7u);
    // Seven kinds with 120 calls each make 840 campaign requests asked for, of which more than 500
    // must reach the server.
    EXPECT_GT(logged("r=campaign/view&"), 500u); // it kept asking through every kind of fault
}

} // namespace
} // namespace corvane
