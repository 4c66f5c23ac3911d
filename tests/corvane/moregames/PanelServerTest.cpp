// The panel against the development server on loopback: the real list, icons and reports.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "corvane/localization/LocCORVANE.h"
#include "corvane/moregames/MoreGamesApp.h"
#include "corvane/support/CorvaneFixture.h"
#include "runtime/assets/AssetFiles.h"
#include "runtime/assets/Library.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Navigate.h"
#include "runtime/io/SharedObject.h"
#include "runtime/render/SnapshotWriter.h"
#include "support/DevServer.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

// Each test has its own server, folder and runtime. start() leaves a panel whose list and icons
// have arrived but which is not shown yet; tests that need a second start drop the device and
// repeat the setup on the same folder.
class PanelServerTest : public ::testing::Test {
protected:
    // A start of the game against the server, in `language`, with the server listing `games`.
    void start(const std::string& language, int games) {
        // Set before Corvane::init below, which is what makes the program ask for the list.
        server.control("games", std::to_string(games));
        newDevice();
        device->useHosts(server.apiHost(), server.imageHost(), testsupport::DevServer::caFile().string());
        installDevicePlugin(dir.path());
        auto manifest = rt::readAssetFile("library/corvane-panel.yaml");
        ASSERT_TRUE(manifest);
        rt::Library::install(rt::Library::fromText({{"corvane-panel.yaml", *manifest}},
                                                   (rt::assetsDirectory() / "art").string()));
        // A chosen game ends up in links, where the test can read its address, and no browser
        // opens.
        links = rt::installRecordingLinkOpener(h().runtime());
        // Stored before init so that the panel's texts come up in the wanted language.
        rt::SharedObject::getLocal("localization")->set("loc", language);
        Corvane::init(KEY);
        ASSERT_TRUE(waitFor([] { return Corvane::moreGamesEnable(); })) << "the authorisation lists the games";
        ASSERT_TRUE(waitFor([&] { return iconsLoaded() == games; })) << "every icon arrives";
        holder = std::make_shared<rt::Sprite>();
        h().stagePtr()->addChild(holder);
    }

    // A fresh runtime with the library's real panel.
    void newDevice() {
        // The new Device is built before the assignment lets go of an old one. Callers therefore
        // reset device first, so that two runtimes do not share the folder.
        device = std::make_unique<Device>(dir.path());
        Corvane::setListConsumerFactory(makeMoreGamesApp);
    }

    rt::testing::Harness& h() { return device->harness; }
    // The cast holds because newDevice() sets makeMoreGamesApp as the factory. With any other
    // consumer this throws, which fails the test at the call and not later on a null pointer.
    MoreGamesApp& panel() {
        auto* app = dynamic_cast<MoreGamesApp*>(Corvane::moreGamesApp());
        if (!app) throw std::runtime_error("the facade has no panel");
        return *app;
    }
    View& view() { return *panel().view(); }

    // Goes through the view list, so it counts games on the panel whose bitmap is there; a game
    // without a record or still waiting for its icon does not count.
    int iconsLoaded() {
        int n = 0;
        for (size_t i = 0; i < panel().viewList().size(); ++i)
            if (auto g = panel().getGameInfo(static_cast<int>(i)); g && g->icon_bmp) ++n;
        return n;
    }

    // The server answers in real time, so the limit is wall-clock time while the runtime is ticked
    // by hand. The condition is tested before the deadline in each round, so one that already
    // holds needs no tick, and a result from the last tick still counts.
    bool waitFor(const std::function<bool()>& done, double seconds = 15) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            h().tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::vector<std::string> logged(const std::string& needle) {
        std::vector<std::string> out;
        for (const auto& line : server.logLines())
            if (line.find(needle) != std::string::npos) out.push_back(line);
        return out;
    }

    rt::Point at(double x, double y) { return view().skin()->localToGlobal({x, y}); }

    // Ten equal moves with a tick after each, so the view sees a drag and not a jump: dy of -900
    // gives steps of 90 stage pixels. The ticks after the release let the list coast to rest.
    void dragList(double dy) {
        rt::Point p = at(640, 600);
        h().pointerDown(p.x, p.y);
        for (int i = 1; i <= 10; ++i) {
            h().pointerMove(p.x, p.y + dy * i / 10);
            h().tick();
        }
        h().pointerUp(p.x, p.y + dy);
        h().tick(120);
    }

    // Written only when PUPPY_PANEL_SHOTS names a folder.
    void shoot(const std::string& name) {
        const char* folder = std::getenv("PUPPY_PANEL_SHOTS");
        // An empty variable counts as unset, so nothing is written.
        if (!folder || !*folder) return;
        rt::SnapshotWriter writer(h().runtime(), folder);
        writer.shoot(name);
    }

    // Members go in reverse order, so the runtime is destroyed before the folder it stores in and
    // the server it talks to.
    testsupport::DevServer server;
    rt::testing::TempDir dir;
    std::unique_ptr<Device> device;
    std::shared_ptr<rt::RecordingLinkOpener> links;
    std::shared_ptr<rt::Sprite> holder;
};

// Follows one visit through the facade, from the impression report to the dismissal. The click has
// to come before the close, since choosing a game leaves the panel open.
TEST_F(PanelServerTest, OpensScrollsChoosesAGameAndCloses) {
    start("UK", 12);
    Corvane::showMoreGamesApp(holder);
    ASSERT_TRUE(view().visible());
    EXPECT_TRUE(waitFor([&] { return logged("sendData/moreappsImpression").size() == 1; }))
        << "an impression report leaves with the panel";

    // Twelve rows of 128 need 693 design pixels to bring the last one up, so 900 reaches the end
    // of the list.
    dragList(-900);
    EXPECT_LT(view().scrollY(), 0);
    auto chosen = panel().getGameInfo(11);
    ASSERT_TRUE(chosen);
    // At the end of the list the last row's bottom lies at design y 959. Half a row of 128 above
    // that is its centre, 895, which is where index 11 is clicked.
    rt::Point last = at(640, 959 - 64);
    h().click(last.x, last.y);
    ASSERT_EQ(links->links().size(), 1u);
    EXPECT_EQ(links->links()[0], chosen->market_url);
    EXPECT_EQ(device->events.count(Corvane::MOREAPPS_CLICKED), 1);
    ASSERT_TRUE(waitFor([&] { return logged("sendData/moreappsClick").size() == 1; })) << "the click is reported";
    auto reports = logged("sendData/moreappsClick");
    EXPECT_NE(reports[0].find("game_id=" + std::to_string(chosen->id_game)), std::string::npos) << reports[0];

    rt::Point close = at(1206, 50);
    h().click(close.x, close.y);
    EXPECT_FALSE(view().visible());
    EXPECT_EQ(device->events.count(Corvane::MOREAPPS_DISMISSED), 1);
}

TEST_F(PanelServerTest, AnOfflineStartShowsTheCachedPanel) {
    start("UK", 3);
    // The first runtime has to be gone before the next one opens the same storage. The folder
    // stays, and with it the list and icons kept by the first start.
    device.reset();
    server.control("fail", "1");
    newDevice();
    device->useHosts(server.apiHost(), server.imageHost(), testsupport::DevServer::caFile().string());
    rt::Library::install(rt::Library::fromText({{"corvane-panel.yaml", *rt::readAssetFile("library/corvane-panel.yaml")}},
                                               (rt::assetsDirectory() / "art").string()));
    Corvane::init(KEY);
    // No tick has run since init, so the list can only come from storage.
    EXPECT_TRUE(Corvane::moreGamesEnable()) << "before any answer";
    h().tick(2);
    EXPECT_EQ(iconsLoaded(), 3);
}

// For each kind of bad answer, a good start fills the storage and a second start on it receives
// the garbage. The games known before have to survive, and the panel still has to open.
TEST_F(PanelServerTest, GarbageAnswersLeaveThePanelAsItWas) {
    for (const char* kind : {"short", "not-json", "types", "total", "negative-total", "ids"}) {
        SCOPED_TRACE(kind);
        // The folder is replaced in place so that no kind inherits the storage of the one before.
        // No device is alive here: the first pass has none yet and later passes reset theirs at
        // the end.
        dir.~TempDir();
        new (&dir) rt::testing::TempDir();
        // The pass before left garbage switched on, and start() needs a proper list.
        server.control({{"garbage", "0"}});
        start("UK", 3);
        auto before = panel().viewList();
        device.reset();

        server.control({{"garbage", "1"}, {"garbage-kind", kind}});
        newDevice();
        device->useHosts(server.apiHost(), server.imageHost(), testsupport::DevServer::caFile().string());
        rt::Library::install(rt::Library::fromText({{"corvane-panel.yaml", *rt::readAssetFile("library/corvane-panel.yaml")}},
                                                   (rt::assetsDirectory() / "art").string()));
        Corvane::init(KEY);
        ASSERT_TRUE(waitFor([] { return Corvane::getAuthLoaded() == 1; })) << "the answer arrived";
        // At 50 ms a tick this is 15 seconds of the runtime's time, enough for late effects of the
        // answer to show.
        h().tick(300);
        auto after = panel().viewList();
        // Checks that nothing was lost; additional entries in the list would pass.
        for (const auto& pair : before) EXPECT_NE(std::find(after.begin(), after.end(), pair), after.end()) << pair;
        auto holder2 = std::make_shared<rt::Sprite>();
        h().stagePtr()->addChild(holder2);
        Corvane::showMoreGamesApp(holder2);
        h().tick(5);
        device.reset();
    }
    server.control({{"garbage", "0"}});
}

// Snapshots of the panel with 3 and 12 games in four languages (PUPPY_PANEL_SHOTS=folder).
TEST_F(PanelServerTest, Screenshots) {
    if (!std::getenv("PUPPY_PANEL_SHOTS")) GTEST_SKIP() << "set PUPPY_PANEL_SHOTS to a folder to write them";
    for (int games : {3, 12}) {
        for (const char* language : {"UK", "AR", "JA", "TH", "HI", "KO", "ZH", "RU"}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(games));
            // A new folder for each picture, so that no list, icon or language setting carries
            // over.
            dir.~TempDir();
            new (&dir) rt::testing::TempDir();
            start(language, games);
            Corvane::showMoreGamesApp(holder);
            h().tick(3);
            std::string name = std::string("panel-") + std::to_string(games) + "-" + language;
            shoot(name);
            // Three games fit without scrolling, so only the long list has a second picture, such
            // as panel-12-JA-bottom.
            if (games == 12) {
                dragList(-2000);
                shoot(name + "-bottom");
            }
            device.reset();
        }
    }
}

} // namespace
