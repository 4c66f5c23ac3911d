// Every way out of the game, with the grown-up gate on and off, in the running game against the
// development server: the advert's and the interstitial's "Visit", the rating prompt's "Rate", a
// game of the more-games panel and of the banner, a link of the privacy page and "Learn More".
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "ads/RatePrompt.h"
#include "common/API.h"
#include "corvane/Corvane.h"
#include "corvane/construct/Frame1.h"
#include "corvane/moregames/MoreGamesApp.h"
#include "dialogs/LeaveUi.h"
#include "dialogs/PrivacyBottomBar.h"
#include "dialogs/PrivacyPolicy.h"
#include "game/ads/AdvertFixture.h"
#include "game/shell/DocumentFixture.h"
#include "runtime/core/Application.h"
#include "runtime/io/Navigate.h"
#include "runtime/io/TempDir.h"
#include "runtime/render/SnapshotWriter.h"
#include "sound/MusicController.h"
#include "support/DevServer.h"
#include "DialogsFixture.h"
#include "GateFixture.h"

namespace game::test {
namespace {

// Goes depth first and tests a container before its children, in child order. A null start gives
// null, so callers can pass a clip that may not exist.
std::shared_ptr<rt::DisplayObject> findFirst(const std::shared_ptr<rt::DisplayObject>& at,
                                             const std::function<bool(const rt::DisplayObject&)>& match) {
    if (!at) return nullptr;
    if (match(*at)) return at;
    if (auto c = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(at))
        for (int i = 0; i < c->numChildren(); ++i)
            if (auto found = findFirst(c->getChildAt(i), match)) return found;
    return nullptr;
}

// One start of the game: the dialogs' and the promotion's drawings, simulated adverts, the
// server's hosts, and the gate as asked.
struct Game {
    Game(const testsupport::DevServer& server, bool gate) {
        // The members are already built here. Storage and settings are put in place before
        // documentClip is created, so that the game starts up with them.
        storage.useForStorage();
        rt::Settings settings;
        settings.set(rt::Settings::PROMO_HOST, server.apiHost());
        settings.set(rt::Settings::PROMO_IMAGE_HOST, server.imageHost());
        settings.set(rt::Settings::PRIVACY_HOST, server.privacyHost());
        settings.set(rt::Settings::CA_FILE, testsupport::DevServer::caFile().string());
        settings.set(rt::Settings::PARENTAL_GATE, gate ? "true" : "false");
        rt::Settings::install(settings);
        rt::ads::installAdServices(h.runtime(), true);
        std::vector<std::pair<std::string, std::string>> manifests;
        for (const char* name : {"dialogs.yaml", "corvane-panel.yaml", "corvane-banner.yaml"})
            manifests.push_back({name, readSourceFile(std::string("assets/library/") + name)});
        rt::Library::install(rt::Library::fromText(manifests, (std::filesystem::path(PUPPY_SOURCE_DIR) / "assets/art").string()));
        links = rt::installRecordingLinkOpener(h.runtime());
        game = h.add(documentClip());
        // Gives the start-up 400 ticks at most, so a game that fails to start ends in a failed
        // step later and not in an endless loop.
        for (int i = 0; i < 400 && !game->mainClip(); ++i) h.tick();
        h.advance(500);
    }
    bool until(const std::function<bool()>& done) { return tickUntil(h, done, 8000); }
    double music() {
        auto channel = MusicController::current()->musicChannel();
        // -1 for no channel, so that music stopped altogether also differs from music at volume 0.
        return channel ? channel->volume() : -1;
    }
    bool linked(const std::string& prefix) const {
        // Searching backwards from position 0 can match at the start alone, so this asks whether a
        // link begins with the prefix.
        for (const auto& l : links->links())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

    // First of the members so that the journal is emptied before the others are built; the comma
    // expression turns the assignment into an initialiser.
    bool fresh = (journal() = {}, true);
    rt::testing::TempDir storage;
    rt::testing::Harness h;
    StepRegistry::Scoped steps{recordingSteps()};
    rt::FakeSoundBackend& fake = sounds(h.runtime(), {{"bgAudio", 600000}, {"pop", 100}});
    std::shared_ptr<rt::RecordingLinkOpener> links;
    std::shared_ptr<GameMain> game;
};

// A way out: what brings it on screen, the tap that takes it, and how to tell that it was taken.
struct WayOut {
    const char* name;
    std::function<bool(Game&)> open;
    // Reports just that the tap was made; whether it led out is for left to say. With the gate on,
    // the first must be true while the second is still false.
    std::function<bool(Game&)> take;
    std::function<bool(Game&)> left;
};

std::shared_ptr<rt::TextField> policyText() { return PrivacyPolicy::current()->getChildAs<rt::TextField>("txt"); }

// The first character of the policy's first web link, in stage coordinates, brought into view.
std::optional<rt::Point> policyLink(std::string& url) {
    auto txt = policyText();
    if (!txt) return std::nullopt;
    for (int c = 0; c < static_cast<int>(txt->text().size()); ++c) {
        auto target = txt->getTextFormat(c, c + 1).url.value_or("");
        // Links of other schemes are passed over, because the privacy row later looks for this
        // prefix among the opened links.
        if (target.rfind("https://", 0) != 0) continue;
        auto box = txt->getCharBoundaries(c);
        if (!box) return std::nullopt;
        const auto& page = *PrivacyPolicy::current();
        // Puts the link 60 below the text's resting height: with a rest of 100 and the link 1000
        // down, y becomes -840 and the link lies at 160. Near either end of the text the limits
        // hold it back. The factor 1.0 gives std::clamp three doubles.
        txt->setY(std::clamp(page.textRestY() - box->y + 60, 1.0 * page.textEndY(), 1.0 * page.textRestY()));
        url = target;
        box = txt->getCharBoundaries(c);
        return txt->localToGlobal({box->x + box->width / 2, box->y + box->height / 2});
    }
    return std::nullopt;
}

const WayOut kWaysOut[] = {
    {"advert-visit",
     [](Game& g) {
         auto adverts = rt::ads::AdvertExtension::current();
         adverts->loadInterstitial("", "", false); // the manager preloads one
         g.h.advance(400);
         adverts->showInterstitial();
         return static_cast<bool>(simButton(g.h, rt::ads::SIM_VISIT));
     },
     [](Game& g) { return tapSimButton(g.h, rt::ads::SIM_VISIT); }, [](Game& g) { return g.linked("https://ads.invalid/"); }},
    {"interstitial-visit",
     [](Game& g) {
         API::eventListener().send(GameType::NEXT_GAME, StepRegistry::finale(), std::string("stay")); // the finale shows one
         return static_cast<bool>(simButton(g.h, rt::ads::SIM_VISIT));
     },
     [](Game& g) { return tapSimButton(g.h, rt::ads::SIM_VISIT); },
     [](Game& g) { return g.h.logContains("[ChartBoost] clicked interstitial"); }},
    {"rating-rate",
     [](Game& g) {
         if (!g.game->ratePrompt) return false;
         g.game->ratePrompt->showRatingDialog();
         return static_cast<bool>(simButton(g.h, rt::ads::SIM_RATE));
     },
     [](Game& g) { return tapSimButton(g.h, rt::ads::SIM_RATE); },
     [](Game& g) { return g.h.logContains("[RatePrompt] User did rate!"); }},
    {"moregames-game",
     [](Game& g) {
         if (!g.until([] { return corvane::Corvane::moreGamesEnable(); })) return false;
         g.game->btnLinkHandler();
         auto* app = dynamic_cast<corvane::MoreGamesApp*>(corvane::Corvane::moreGamesApp());
         return app && app->view() && app->view()->visible();
     },
     [](Game& g) {
         // Aims at a fixed place, mid-stage and 55% down (768 * 0.55 = 422.4), so true says
         // nothing about a hit. The logged event in the row's last function proves it.
         g.h.click(512, 768 * 0.55);
         return true;
     },
     [](Game& g) { return g.h.logContains(" +[EVENT]:moreAppsClicked"); }},
    {"banner-game",
     [](Game& g) {
         if (!g.until([] { return corvane::Corvane::getAuthLoaded() == 1; })) return false;
         g.h.pressKey(rt::Keyboard::BACK); // the leave dialog carries the banner
         // Waits for the clip to be both on the stage and visible, as it may exist earlier than
         // the player can tap it.
         return g.until([&] {
             return static_cast<bool>(findFirst(g.game->leaveui, [](const rt::DisplayObject& o) {
                 return dynamic_cast<const corvane::Frame1*>(&o) && o.stage() && o.visible();
             }));
         });
     },
     [](Game& g) {
         // Searched for again, since the functions of a row share nothing but the game, and take
         // is called a second time after a cancel.
         auto icon = findFirst(g.game->leaveui, [](const rt::DisplayObject& o) {
             return dynamic_cast<const corvane::Frame1*>(&o) && o.stage() && o.visible();
         });
         if (!icon) return false;
         tapCentre(g.h, *icon);
         return true;
     },
     [](Game& g) { return g.h.logContains(" +[EVENT]:bannerClicked"); }},
    {"privacy-link",
     [](Game& g) {
         if (!g.until([] { return PrivacyPolicy::current()->hasText(); })) return false;
         PrivacyPolicy::current()->show(g.game);
         std::string url;
         // The address itself is of no use here; the call scrolls the link into view and tells
         // whether there is one.
         return policyLink(url).has_value();
     },
     [](Game& g) {
         std::string url;
         auto at = policyLink(url);
         if (!at) return false;
         g.h.click(at->x, at->y);
         return true;
     },
     [](Game& g) { return g.linked("https://"); }},
    {"learn-more",
     [](Game& g) { return g.until([] { return PrivacyPolicy::current()->bottomBar()->stage() != nullptr; }); },
     [](Game& g) {
         // Unlike the other rows this one leads to the privacy page, so being let out shows as
         // that page on the stage and not as an opened link or a log entry.
         auto link = PrivacyPolicy::current()->bottomBar()->getChildByName("link");
         if (!link) return false;
         tapCentre(g.h, *link);
         return true;
     },
     [](Game&) { return PrivacyPolicy::current()->stage() != nullptr; }},
};

struct WaysOutTest : ::testing::Test {
    // Serves all fourteen starts of the game: seven ways out, with the gate on and off. Storage,
    // settings and journal begin anew with each Game.
    testsupport::DevServer server;
};

TEST_F(WaysOutTest, EachWayOutAsksAGrownUpFirstAndIsTakenAtOnceWithoutTheGate) {
    const char* shots = std::getenv("PUPPY_GATE_SHOTS"); // a folder for pictures of the gate
    // Counts the gate-on cases alone, as the gate-off ones end their pass early. Odd counts cancel
    // with a tap and even ones with the back key: of seven, four tap and three press the key.
    int n = 0;
    for (const auto& way : kWaysOut) {
        for (const bool gate : {true, false}) {
            SCOPED_TRACE(std::string(way.name) + (gate ? ", gate on" : ", gate off"));
            Game g(server, gate);
            ASSERT_TRUE(way.open(g));
            if (!gate) {
                ASSERT_TRUE(way.take(g));
                EXPECT_FALSE(ParentalGate::shown());
                // No tick before this: without the gate, the tap has its effect at once.
                EXPECT_TRUE(way.left(g));
                continue;
            }
            const double music = g.music();
            ASSERT_TRUE(way.take(g));
            ASSERT_TRUE(ParentalGate::shown());
            EXPECT_FALSE(way.left(g));
            EXPECT_DOUBLE_EQ(g.music(), music); // the gate leaves the sound alone
            if (shots) rt::SnapshotWriter(g.h.runtime(), shots).shoot(std::string("gate-") + way.name);
            // Cancelled (by a tap outside or the back key, in turn), the player stays where they were.
            if (++n % 2) g.h.click(6, 6);
            else g.h.pressKey(rt::Keyboard::BACK);
            EXPECT_FALSE(ParentalGate::shown());
            // Lets a delayed exit come through, if there is one, before it is ruled out.
            g.h.tick();
            EXPECT_FALSE(way.left(g));
            // A back key that got past the gate would open the leave dialog. banner-game is left
            // out because there the dialog is open from the start.
            EXPECT_FALSE(g.game->leaveui->stage() && g.game->leaveui->getChildByName("leave_ui")->visible() &&
                         std::string(way.name) != "banner-game"); // the back key opened nothing else
            // And taken again, a parent's answer lets them out.
            ASSERT_TRUE(way.take(g));
            // Reached without another call of open, so the cancel must have left the way out on
            // the screen.
            ASSERT_TRUE(passGate(g.h));
            g.h.tick();
            EXPECT_TRUE(way.left(g));
        }
    }
}

} // namespace
} // namespace game::test
