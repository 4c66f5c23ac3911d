/*
 * Drives the Corvane facade as a host application would and checks what leaves it: requests,
 * events, log lines, opened links and the panel's state. Each test runs on a simulated device with
 * a virtual clock and a fake transport, whose answers can be set, held back or made to fail by
 * address. start() stands for launching the application; calling it again in a test is a second
 * launch on the same storage folder. Most expectations turn on two timed gates, one for
 * authorisation and one for the list of games, so the moments chosen with at() matter.
 */
#include <gtest/gtest.h>

#include "corvane/Corvane.h"
#include "corvane/Data.h"
#include "corvane/utils/StorageInstalledGames.h"
#include "corvane/support/CorvaneFixture.h"
#include "runtime/core/Application.h"
#include "runtime/core/Sprite.h"
#include "runtime/io/Navigate.h"
#include "runtime/platform/NetworkInfo.h"

namespace corvane {
namespace {

using testing::Device;
using testing::KEY;

// The host has to agree with the one start() hands to useHosts(), since sent() picks requests by
// the start of their address.
const std::string API = "https://api.test/index.php?r=";
const std::string AUTH = API + "getAuth/index";
const std::string LIST = API + "campaign/viewMoreapps";
// The more-games part says 2 but lists three entries, on purpose: the panel and the campaign list
// treat the surplus differently. The zeros for version and alignment matter too, as they must not
// override what init() was given.
const std::string AUTH_OK = R"({"success": true, "master_id": 77, "banner_version": 0, "banner_align": 0,
    "banners": {"total": 1, "games": [{"game_id": 5, "campaign_id": 6, "icon": "i.png", "name": "Pony"}]},
    "moreapps": {"total": 2, "games": [{"campaign_id": 1, "id_game": 10}, {"campaign_id": 2, "id_game": 20},
                                        {"campaign_id": 3, "id_game": 30}]}})";
const std::string LIST_OK = R"({"total": 1, "games": [{"campaign_id": 4, "id_game": 40}]})";

// A panel that already has a game from an earlier run.
std::unique_ptr<ListConsumer> cachedPanel(const std::string&, GameClick) {
    // Filled through the same parser as a server answer, so the panel holds the game 9_90 before
    // any request has been made.
    auto panel = std::make_unique<ListKeeper>();
    panel->newGamesListFromServer(parseListAnswer(R"({"total": 1, "games": [{"campaign_id": 9, "id_game": 90}]})"));
    return panel;
}

class FacadeTest : public ::testing::Test {
protected:
    // Runs after the members below have been built, so start() already has its folder.
    FacadeTest() { start(); }

    void start() {
        // The old device has to be gone before the new one is built. Assigning alone would
        // construct the second while the first still exists.
        device.reset();
        device = std::make_unique<Device>(dir.path());
        device->useStandIns();
        device->useHosts("api.test", "img.test");
        testing::installDevicePlugin(dir.path());
        // A new transport for each launch: the recorded requests begin again at index 0, and
        // answers or holds set before start() no longer apply.
        http = rt::FakeHttpTransport::install();
    }
    // Takes the plugin registered by start() out of the shared registry, so that the next test
    // does not find it.
    ~FacadeTest() override { rt::ExtensionRegistry::remove(CorvaneExtension::EXT_CONTEXT_ID); }

    // The harness belongs to the device. A reference kept across start() would dangle, so it is
    // fetched anew each time.
    rt::testing::Harness& h() { return device->harness; }
    std::vector<std::string> sent(const std::string& prefix) const {
        std::vector<std::string> urls;
        for (const auto& r : http->requests())
            if (r.url.rfind(prefix, 0) == 0) urls.push_back(r.url);
        return urls;
    }
    std::shared_ptr<rt::Sprite> holder() { return h().add(std::make_shared<rt::Sprite>()); }
    // Takes a moment on the current launch's clock, not a duration, so the calls in a test have to
    // go forward in time.
    void at(double ms) { h().advance(ms - h().now()); }

    // Declared first and so destroyed last: the folder outlives the device that keeps its files
    // there.
    rt::testing::TempDir dir;
    std::unique_ptr<Device> device;
    std::shared_ptr<rt::FakeHttpTransport> http;
};

// The install flag follows the stored id, not the device: it is true while no id is stored. The id
// itself comes from the device plugin, so it is the same again after the application's data is
// cleared.
TEST_F(FacadeTest, FirstStartRegistersTheDeviceLaterStartsReuseIt) {
    Corvane::init(KEY);
    const std::string id = Corvane::udid();
    ASSERT_EQ(id.size(), 64u);
    EXPECT_EQ(sent(AUTH), std::vector<std::string>{AUTH + "&key=" + KEY + "&install=true&udid=" + id +
                                                   "&instantiate=true&installed_games=" + KEY});
    EXPECT_EQ(Data::load(Data::UDID), id);
    EXPECT_TRUE(device->hasLogged("Registered Device"));

    // The second launch finds the id stored by the first and sends install=false.
    start();
    Corvane::init(KEY);
    EXPECT_EQ(sent(AUTH).at(0), AUTH + "&key=" + KEY + "&install=false&udid=" + id + "&instantiate=true&installed_games=" + KEY);

    Data::clear(); // the application's data cleared
    start();
    Corvane::init(KEY);
    EXPECT_NE(sent(AUTH).at(0).find("&install=true&udid=" + id), std::string::npos);
}

TEST_F(FacadeTest, AuthorisationGateOnTheVirtualClock) {
    // The gate is 0 when a request may leave, -1 while one is out and 1 once it is answered; 6 s
    // after start-up it is set back to 0. In the last row nothing is answered: the reset at 6 s
    // opens the gate, the change at 7 s sends a second request, and the gate is still -1 at 9 s.
    struct Case {
        double answerAt; // 0: never
        double networkChangeAt;
        size_t requests;
        int gateAt9s;
    } cases[] = {
        {1000, 3000, 1, 0},  // answered in time; the change comes while the gate is 1
        {1000, 7000, 2, 1},  // the 6 s reset reopened it
        {7000, 8000, 1, 1},  // answered after the reset: closed for good
        {0, 3000, 1, 0},     // the request is out
        {0, 7000, 2, -1},
    };
    for (const auto& c : cases) {
        start();
        http->answer(AUTH, 200, AUTH_OK);
        // Held after its answer is set, so the answer is ready but arrives only at the row's own
        // moment.
        http->hold(AUTH);
        Corvane::init(KEY);
        // Plays the two moments in this order, so in each row the answer may not come after the
        // network change. They must also differ, because the time alone tells which of the two is
        // meant.
        for (double t : {c.answerAt, c.networkChangeAt}) {
            if (t == 0) continue;
            at(t);
            if (t == c.answerAt) http->releaseHeld();
            else rt::NetworkInfo::current()->notifyChange();
        }
        at(9000);
        EXPECT_EQ(sent(AUTH).size(), c.requests) << c.answerAt << " / " << c.networkChangeAt;
        EXPECT_EQ(Corvane::getAuthLoaded(), c.gateAt9s) << c.answerAt << " / " << c.networkChangeAt;
    }
}

TEST_F(FacadeTest, ListGateWithAFailedAuthorisationAndNoCache) {
    // Fails every request below the API address, the authorisation and the list alike, so the
    // panel never gets a game.
    http->fail(API, "ioError", "no route");
    Corvane::init(KEY);
    auto stage = holder();
    at(1000);
    Corvane::showMoreGamesApp(stage); // within 1.5 s of start-up
    EXPECT_TRUE(sent(LIST).empty());
    // Past the first 1.5 s, so this show sends a list request, which fails.
    at(2000);
    Corvane::showMoreGamesApp(stage);
    EXPECT_EQ(sent(LIST), std::vector<std::string>{LIST + "&key=" + KEY + "&installed_games=" + KEY});
    // Only 1 s after the last request: the gate is still shut, though that request has already
    // failed.
    at(3000);
    Corvane::showMoreGamesApp(stage);
    EXPECT_EQ(sent(LIST).size(), 1u);
    at(3600);
    Corvane::showMoreGamesApp(stage); // the transport error left the gate open after 1.5 s
    EXPECT_EQ(sent(LIST).size(), 2u);
    // With neither a cache nor an answer there is nothing to show, so the panel stays shut and no
    // impression is reported.
    EXPECT_FALSE(Corvane::moreGamesApp()->isOpen());
    EXPECT_TRUE(sent(API + "sendData/moreappsImpression").empty());
}

TEST_F(FacadeTest, CachedListOpensAtOnceAndEveryShowReportsAnImpression) {
    // With the authorisation held back, the master id stays 0 in the addresses expected below.
    http->hold(AUTH);
    Corvane::setListConsumerFactory(cachedPanel);
    Corvane::init(KEY);
    auto stage = holder();
    Corvane::showMoreGamesApp(stage);
    // The panel is already open, yet this show counts as an impression of its own.
    Corvane::showMoreGamesApp(stage);
    EXPECT_TRUE(Corvane::moreGamesApp()->isOpen());
    EXPECT_TRUE(sent(LIST).empty());
    // No answer has rebuilt the list in this run: the impression carries none.
    const auto impression = API + "sendData/moreappsImpression&id_campaigns=&master_id=0&device_id=" + Corvane::udid();
    EXPECT_EQ(sent(API + "sendData/moreappsImpression"), (std::vector<std::string>{impression, impression}));
}

TEST_F(FacadeTest, BackAndMenuKeysCloseAnOpenPanelAndGoOnOtherwise) {
    Corvane::setListConsumerFactory(cachedPanel);
    Corvane::init(KEY);
    int hostHeard = 0;
    // Stands for the host's own key handling. Its count tells whether a key got past the library:
    // it must rise while the panel is closed and stay put when the key closes the panel.
    rt::Application::current().addEventListener(rt::KeyboardEvent::KEY_DOWN,
                                                rt::Listener::function("host", [&](rt::Event&) { ++hostHeard; }));
    auto stage = holder();

    h().keyDown(rt::Keyboard::BACK); // closed: default suppressed, the host hears it
    EXPECT_EQ(hostHeard, 1);
    EXPECT_FALSE(h().runtime().exitRequested());

    Corvane::showMoreGamesApp(stage);
    h().keyDown(rt::Keyboard::BACK);
    EXPECT_FALSE(Corvane::moreGamesApp()->isOpen());
    EXPECT_EQ(device->events.count(Corvane::MOREAPPS_DISMISSED), 1);
    // Still 1: the key that closed the panel was used up by it.
    EXPECT_EQ(hostHeard, 1);
    EXPECT_FALSE(h().runtime().exitRequested());

    Corvane::showMoreGamesApp(stage);
    h().keyDown(rt::Keyboard::MENU);
    EXPECT_FALSE(Corvane::moreGamesApp()->isOpen());
    EXPECT_EQ(hostHeard, 1);
    h().keyDown(rt::Keyboard::MENU);
    h().keyDown(rt::Keyboard::LEFT);
    // With the panel closed both keys get through, from 1 to 3, and neither adds a dismissal to
    // the two already counted.
    EXPECT_EQ(hostHeard, 3);
    EXPECT_EQ(device->events.count(Corvane::MOREAPPS_DISMISSED), 2);
}

TEST_F(FacadeTest, SecondInitReplacesOnlyVersionAlignmentAndParams) {
    http->hold(AUTH);
    Corvane::init(KEY);
    // Gives the first parameters a banner, so that its absence after the second init shows they
    // were replaced as a whole.
    Corvane::show("horizontal", 0, 0, 780, 300, holder(), 20, 20, 742, 264, 242);
    auto* panel = Corvane::moreGamesApp();
    const auto* store = Corvane::storageInstalledGames();
    const std::string other = "ffffffffffffffffffffffffffffffff";
    Corvane::init(other, 1, -1);
    EXPECT_TRUE(device->hasLogged("already initiated"));
    EXPECT_EQ(Corvane::bannerVersion(), 1);
    EXPECT_EQ(Corvane::bannerAlign(), -1);
    EXPECT_EQ(Corvane::params().key, other);
    EXPECT_FALSE(Corvane::params().banner);
    EXPECT_EQ(Corvane::moreGamesApp(), panel);
    EXPECT_EQ(Corvane::storageInstalledGames(), store);
    // The second init sends no request of its own.
    EXPECT_EQ(sent(AUTH).size(), 1u);

    // After the 6 s reset, so the network change is able to send a second authorisation.
    at(7000);
    rt::NetworkInfo::current()->notifyChange(); // later requests carry the new key, the list the first
    // install=false although the first request was never answered: the id is stored without
    // waiting for the server.
    EXPECT_EQ(sent(AUTH).at(1).rfind(AUTH + "&key=" + other + "&install=false", 0), 0u);
    EXPECT_NE(sent(AUTH).at(1).find("&installed_games=" + KEY), std::string::npos);
}

TEST_F(FacadeTest, HideIsAlwaysFalseAndDismissesOnlyAnOpenPanel) {
    Corvane::setListConsumerFactory(cachedPanel);
    Corvane::init(KEY);
    // No panel is open yet, so there is nothing to dismiss and no event may go out.
    EXPECT_FALSE(Corvane::hide());
    EXPECT_EQ(device->events.count(Corvane::MOREAPPS_DISMISSED), 0);
    Corvane::showMoreGamesApp(holder());
    EXPECT_FALSE(Corvane::hide());
    EXPECT_EQ(device->events.count(Corvane::MOREAPPS_DISMISSED), 1);
}

TEST_F(FacadeTest, AuthorisationAnswerFeedsThePanelTheBannerAndTheFlags) {
    http->answer(AUTH, 200, AUTH_OK);
    std::string lastDebugLine;
    // The text of a debug line is not read from the event: the listener asks the facade for it
    // while the event is being dispatched.
    Corvane::DISPACHER().addEventListener(Corvane::EXTERNAL_LOG, rt::Listener::function("t", [&](rt::Event&) {
                                              lastDebugLine = Corvane::testEventText();
                                          }));
    Corvane::init(KEY, 2, 1);
    h().tick();
    EXPECT_EQ(lastDebugLine, " [++++++++ANSWER  FROM  SERVER]:getAuth: ");
    EXPECT_TRUE(Corvane::moreGamesEnable());
    EXPECT_EQ(Corvane::moreGamesAppList(), "1_10,2_20,3_30"); // every entry, not only `total`
    // The panel stops at the stated total of 2, while the list above names all three entries.
    EXPECT_EQ(static_cast<ListKeeper*>(Corvane::moreGamesApp())->games().size(), 2u);
    EXPECT_EQ(Corvane::master_id(), 77);
    EXPECT_EQ(Corvane::moreGameListloaded(), 1);
    EXPECT_EQ(Corvane::bannerVersion(), 2); // 0 in the answer keeps init's values
    EXPECT_EQ(Corvane::bannerAlign(), 1);
    auto& banner = static_cast<CampaignKeeper&>(Corvane::banner());
    ASSERT_TRUE(banner.next());
    EXPECT_EQ(banner.next()->games.at(0).name, "Pony");

    // The gate is shut by the answer, but the change of network is still announced on the debug
    // channel.
    rt::NetworkInfo::current()->notifyChange();
    EXPECT_EQ(lastDebugLine, "[NTWORK EVENT]:");
}

TEST_F(FacadeTest, EmptyOrRefusedAuthorisationAndALateList) {
    Corvane::setListConsumerFactory(cachedPanel);
    http->hold(AUTH);
    http->hold(LIST);
    Corvane::init(KEY);
    auto stage = holder();
    at(2000);
    // At 2 s the list gate is open, so the cached panel opens and a request for a fresh list goes
    // out as well.
    Corvane::showMoreGamesApp(stage); // open from the cache, and a list request leaves
    ASSERT_EQ(sent(LIST).size(), 1u);
    // A valid answer with no games counts as "switch it off": the panel closes though it has a
    // cached game, and the host hears one dismissal.
    http->answer(AUTH, 200, R"({"success": true, "master_id": 3, "moreapps": {"total": 0, "games": []}})");
    http->releaseHeld();
    // releaseHeld() names no address, so the list goes back on hold before the tick. Its answer
    // has to stay out until the second release below.
    http->hold(LIST);
    h().tick();
    EXPECT_FALSE(Corvane::moreGamesEnable());
    EXPECT_FALSE(Corvane::moreGamesApp()->isOpen());
    EXPECT_EQ(device->events.count(Corvane::MOREAPPS_DISMISSED), 1);

    http->answer(LIST, 200, LIST_OK);
    http->releaseHeld();
    h().tick();
    // The late answer replaces the cached 9_90 with 4_40 in the panel, even though the panel is
    // switched off.
    EXPECT_EQ(static_cast<ListKeeper*>(Corvane::moreGamesApp())->games().at(0).pair(), "4_40");
    EXPECT_EQ(Corvane::moreGamesAppList(), "4_40");
    EXPECT_FALSE(Corvane::moreGamesEnable()); // filled, not enabled

    start(); // a key the server refuses: master_id is still taken
    http->answer(AUTH, 200, R"({"success": false, "master_id": 5})");
    Corvane::init(KEY);
    h().tick();
    EXPECT_EQ(Corvane::master_id(), 5);
    // A refusal leaves -1 here, unlike the 1 that an accepted answer leaves.
    EXPECT_EQ(Corvane::moreGameListloaded(), -1);
    EXPECT_TRUE(h().logContains("Cant't load the Corvane API. Put a correct game key."));
}

TEST_F(FacadeTest, ClickDispatchesFirstThenOpensTheLinkAndReports) {
    auto links = rt::installRecordingLinkOpener(h().runtime());
    http->hold(AUTH);
    Corvane::init(KEY);
    // Starts at a value the listener cannot produce, so the 0 expected below also proves that it
    // ran. The host has to hear of the click before the link takes the player away.
    size_t linksWhenDispatched = 99;
    Corvane::DISPACHER().addEventListener(Corvane::MOREAPPS_CLICKED, rt::Listener::function("t", [&](rt::Event&) {
                                              linksWhenDispatched = links->links().size();
                                          }));
    ListGame game;
    game.campaign_id = 12;
    game.id_game = 345;
    game.market_url = "market://details?id=pony";
    Corvane::clickGame(game);
    EXPECT_EQ(linksWhenDispatched, 0u);
    EXPECT_EQ(links->links(), std::vector<std::string>{"market://details?id=pony"});
    EXPECT_EQ(sent(API + "sendData/moreappsClick"),
              std::vector<std::string>{API + "sendData/moreappsClick&id_campaign=12&game_id=345&master_id=0&device_id=" +
                                       Corvane::udid()});
}

TEST_F(FacadeTest, AChosenGameWaitsForTheHostsLeaveGate) {
    auto links = rt::installRecordingLinkOpener(h().runtime());
    http->hold(AUTH);
    Corvane::init(KEY);
    std::function<void()> leave, stay;
    // Keeps both continuations without running either, as a host would while it asks the player.
    // Each click hands over a new pair, which replaces the one before.
    rt::setLeaveGate(h().runtime(), [&](std::function<void()> l, std::function<void()> s) {
        leave = std::move(l);
        stay = std::move(s);
    });
    ListGame game;
    game.market_url = "market://details?id=pony";
    Corvane::clickGame(game);
    ASSERT_TRUE(leave && stay);
    // Staying drops the click altogether; the event, the link and the report all wait for the
    // other continuation.
    stay(); // the player stayed: nothing was said, opened or reported
    EXPECT_EQ(device->events.count(Corvane::MOREAPPS_CLICKED), 0);
    EXPECT_TRUE(links->links().empty());
    EXPECT_TRUE(sent(API + "sendData/moreappsClick").empty());
    // A second click has to pass the gate again, and only this one is counted below.
    Corvane::clickGame(game);
    leave();
    EXPECT_EQ(device->events.count(Corvane::MOREAPPS_CLICKED), 1);
    EXPECT_EQ(links->links().size(), 1u);
    EXPECT_EQ(sent(API + "sendData/moreappsClick").size(), 1u);
}

TEST_F(FacadeTest, WithTheNetworkOffTheLibraryKeepsItsRecordsAndAsksNothing) {
    // Switched off before init, so even the first authorisation must not be sent.
    rt::HttpEngine::current().setNetworkOn(false);
    Corvane::setListConsumerFactory(cachedPanel);
    Corvane::init(KEY);
    // From here on each way of causing a request is tried, at times when the gates would let it
    // through: a network change, the panel, the banner and a campaign.
    rt::NetworkInfo::current()->notifyChange();
    at(7000);
    auto stage = holder();
    Corvane::showMoreGamesApp(stage);
    Corvane::show("horizontal", 0, 0, 390, 150, stage, 10, 10, 371, 132, 121);
    Corvane::requestCampaign();
    at(9000);
    EXPECT_TRUE(http->requests().empty());
    EXPECT_FALSE(Corvane::moreGamesApp()->isOpen()); // its games lead to the store
    // Still 0, not -1: an attempt that sends nothing does not take the gate.
    EXPECT_EQ(Corvane::getAuthLoaded(), 0);
    ASSERT_TRUE(Corvane::storageInstalledGames());
    // The record of installed games is local and is kept up without any network.
    EXPECT_NE(Corvane::installedGames().find(KEY), std::string::npos);
}

TEST_F(FacadeTest, BadAnswersAreReportedAndLoseNothing) {
    struct Case {
        std::string answer;
        std::vector<std::string> reported;
    } cases[] = {
        {"", {"Corvane.getAuth: ", "Corvane.getMoreApps: "}},
        {R"({"success": true, "moreapps": {"total": 3, "games": [{"campaign_id": 1, "id_g)",
         {"Corvane.getAuth: {\"success\": true", "Corvane.getMoreApps: "}},
        {"<html><body>502 https://api.test/ Bad Gateway</body></html>",
         {"Corvane.getAuth: <html><body>502 https://<api>/ Bad Gateway"}},
        {"[1, 2, 3]", {"Corvane.getAuth: [1, 2, 3]", "Corvane.getMoreApps: [1, 2, 3]"}},
        {R"({"success": "yes", "master_id": [], "moreapps": 7})",
         {"Cant't load the Corvane API. Put a correct game key.", "Corvane.getMoreApps: "}},
        {R"({"success": true, "master_id": "x", "banners": "none", "banner_version": "two", "image_h": {},
            "moreapps": {"total": 99999999999999, "games": [{"campaign_id": "1;rm", "id_game": 2}, 5, null]}})",
         {"Corvane: 3 more-games entries skipped"}},
        {"<p>unknown key " + KEY + "</p>", {"Corvane.getAuth: <p>unknown key <key></p>"}},
    };
    for (const auto& c : cases) {
        start();
        http->answer(AUTH, 200, c.answer);
        // The same bad text answers both calls, so each row tries the two parsers.
        http->answer(LIST, 200, c.answer);
        Corvane::setListConsumerFactory(cachedPanel);
        Corvane::init(KEY);
        auto stage = holder();
        // Past the first 1.5 s, so the show sends the list request; the half second after it
        // leaves time for the answer.
        at(2000);
        Corvane::showMoreGamesApp(stage);
        at(2500);
        // A bad answer is not a refusal: the panel stays enabled, the master id stays 0, both
        // gates count as answered, and the stored id and installed games are untouched.
        EXPECT_TRUE(Corvane::moreGamesEnable()) << c.answer;
        EXPECT_EQ(Corvane::master_id(), 0) << c.answer;
        EXPECT_EQ(Corvane::getAuthLoaded(), 1) << c.answer;
        EXPECT_EQ(Corvane::moreGameListloaded(), 1) << c.answer;
        EXPECT_EQ(Data::load(Data::UDID), Corvane::udid()) << c.answer;
        EXPECT_EQ(Corvane::installedGames(), KEY) << c.answer;
        for (const auto& line : c.reported) EXPECT_TRUE(h().logContains(line)) << line;
        EXPECT_FALSE(h().logContains("api.test")) << c.answer; // reported without the host
        EXPECT_FALSE(h().logContains(KEY)) << c.answer;        // nor the key
    }
}

TEST_F(FacadeTest, StartsWithoutTheNativeExtension) {
    // Undoes what start() registered, so init() finds no native side. It has to log the error and
    // go on.
    rt::ExtensionRegistry::remove(CorvaneExtension::EXT_CONTEXT_ID);
    Corvane::init(KEY);
    // The id is sent empty rather than left out, and the device still counts as a new install.
    EXPECT_EQ(sent(AUTH).at(0), AUTH + "&key=" + KEY + "&install=true&udid=&instantiate=true&installed_games=" + KEY);
    EXPECT_TRUE(device->hasLogged(std::string("ERROR::") + CorvaneExtension::ERROR_CREATION));
    EXPECT_FALSE(Data::load(Data::UDID)); // the next start registers again
    // Past the 1.5 s mark, where the list gate has to be open without the extension too.
    at(1600);
    EXPECT_EQ(Corvane::moreGameListloaded(), 0);
    h().focusLost();
    EXPECT_TRUE(Corvane::appDeactivatedNow());
    h().focusBack();
    EXPECT_FALSE(Corvane::appDeactivatedNow());
    // The panel is closed and the key must still not end the application, so the key handling was
    // set up despite the failure.
    h().keyDown(rt::Keyboard::BACK);
    EXPECT_FALSE(h().runtime().exitRequested());
}

} // namespace
} // namespace corvane
