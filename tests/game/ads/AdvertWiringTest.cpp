// The adverts, the rating prompt and Chartboost as the running game meets them: start-up, the
// main timeline's frames and the title's advert before play.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ads/AdMobAsV3.h"
#include "game/ads/AdvertFixture.h"
#include "game/dialogs/GateFixture.h"
#include "game/shell/DocumentFixture.h"
#include "runtime/core/Application.h"
#include "runtime/io/TempDir.h"
#include "runtime/platform/Capabilities.h"
#include "common/API.h"
#include "sound/MusicController.h"
#include "steps/HomeGameStep.h"
#include "ui/ProgressBar.h"

namespace game {
namespace {

using test::journal;

// Counts the title frame's consent checks.
class CountingGameMain : public GameMain {
public:
    int consentChecks = 0;

protected:
    // Counts first and then runs the game's own check, so the title behaves as it does in play.
    void checkConsent(const std::shared_ptr<rt::MovieClip>& main) override {
        ++consentChecks;
        GameMain::checkConsent(main);
    }
};

// The main clip with a title intro whose last frame holds "btnPlay".
std::shared_ptr<rt::MovieClip> titleMain() {
    // The clip has one frame for each scene. Inside the intro the button stands only on the second
    // frame, so a tap before the intro has got there finds none.
    return test::clip(static_cast<int>(scenes().size()), {test::place("stepMC", [] {
                               return test::clip(2, {test::place("btnPlay", [] { return test::box(412, 500, 200, 80); }, 2, 2)});
                           })});
}

std::shared_ptr<CountingGameMain> documentClip() {
    // Frame 1 has only the preloader bar; the main clip comes on frame 2, so mainClip() stays null
    // until the preloader is done.
    return test::clip<CountingGameMain>(2,
                                        {test::place("bar_content", test::preloaderBar, 1, 1),
                                         test::place("main", titleMain, 2, 2),
                                         test::place("btnMusic", [] { return test::clip<MusicButton>(2); }, 2, 2)},
                                        {{"startFrame", 2}});
}

// The sound controls and the grooming frames' progress bar where the drawing has them, all
// where a tablet's banner band comes.
std::shared_ptr<GameMain> controlsDocument() {
    auto bar = [] {
        return test::clip<ProgressBar>(1, {test::place("frame", [] { return test::box(-150, -20, 300, 40); }),
                                           test::place("mcMask", [] { return test::box(-150, -10, 300, 20); })});
    };
    auto main = [bar] {
        // The bar is placed from the frame of the flies scene through that of petting, and is
        // missing elsewhere.
        const int flies = StepRegistry::frameOf(sceneIndex("flies")), petting = StepRegistry::frameOf(sceneIndex("petting"));
        return test::clip(static_cast<int>(scenes().size()), {test::place("progressBar", bar, flies, petting, {512, 45})});
    };
    auto music = [] { return test::clip<MusicButton>(2, {test::place("face", [] { return test::box(-32, -32, 64, 64); }, 1, 2)}); };
    return test::clip<GameMain>(2,
                                {test::place("bar_content", test::preloaderBar, 1, 1), test::place("main", main, 2, 2),
                                 test::place("slider", test::volumeSlider, 2, 2, {720, 46}),
                                 test::place("btnMusic", music, 2, 2, {982, 36})},
                                {{"startFrame", 2}});
}

std::vector<SceneRow> stepsWithTitle() {
    // Every scene only records its plays, except the first: that row is the game's own title, so
    // its play button and advert run for real.
    auto list = test::recordingSteps();
    list[0] = scenes()[0];
    return list;
}

int linesOf(const rt::testing::Harness& h, const std::string& line) {
    // Counts whole lines that are equal, not lines that contain the text.
    return static_cast<int>(std::count(h.log().begin(), h.log().end(), line));
}

class AdvertWiringTest : public ::testing::Test {
protected:
    AdvertWiringTest() : h(rt::RuntimeOptions{.frameRate = 25}) {
        storage.useForStorage(h.runtime());
        rt::ads::installAdServices(h.runtime(), true);
        test::installLoadingOverlay();
    }
    std::shared_ptr<CountingGameMain> start() {
        game = h.add(documentClip());
        // 400 ticks of 40 ms wait 16 seconds at most; the loop ends as soon as the main clip
        // exists.
        for (int i = 0; i < 400 && !game->mainClip(); ++i) h.tick();
        h.advance(500); // the title's intro ends, the Chartboost client is ready
        return game;
    }
    void goTo(int index) { API::eventListener().send(GameType::NEXT_GAME, index, std::string("stay")); }
    void goTo(std::string_view scene) { goTo(sceneIndex(scene)); }
    // Gives -1 when no music channel exists, so missing music cannot pass for muted music, which
    // is 0.
    double music() {
        auto channel = MusicController::getInstance()->musicChannel();
        return channel ? channel->volume() : -1;
    }
    // Dispatches the click straight to the button, so an overlay lying above it does not get in
    // the way. False means that the button is not there yet.
    bool tapPlay() {
        auto intro = game->mainClip()->getChildAs<rt::DisplayObjectContainer>("stepMC");
        auto play = intro ? intro->getChildByName("btnPlay") : nullptr;
        if (!play) return false;
        play->dispatchEvent(rt::MouseEvent(rt::MouseEvent::CLICK, true, 0, 0, 0, 0, false));
        return true;
    }
    // Frames count from 1 and scene indexes from 0: the title is frame 1, so scenesAt(2) counts
    // the starts of the scene that follows it.
    int scenesAt(int frame) {
        return static_cast<int>(std::count_if(journal().plays.begin(), journal().plays.end(),
                                              [frame](const test::Journal::Play& p) { return p.frame == frame; }));
    }

    // Members are initialised in this order. The journal is emptied before a scene can write to
    // it, the storage folder exists before the harness and outlives it, and the sounds need the
    // harness's runtime.
    bool fresh = (journal() = {}, true);
    rt::testing::TempDir storage;
    rt::testing::Harness h;
    StepRegistry::Scoped steps{stepsWithTitle()};
    rt::FakeSoundBackend& fake = test::sounds(h.runtime(), {{"bgAudio", 600000}, {"pop", 100}});
    std::shared_ptr<CountingGameMain> game;
};

TEST_F(AdvertWiringTest, StartUpCreatesTheServicesOnce) {
    start();
    ASSERT_TRUE(game->adMob);
    EXPECT_TRUE(game->adMob->isSupported());
    ASSERT_TRUE(game->ratePrompt);
    EXPECT_TRUE(h.logContains("[RatePrompt] Will use inline store view.")); // not Android
    EXPECT_FALSE(h.logContains("[rating] android enabled"));
    // The game must hold the one current client, not a second one of its own.
    EXPECT_EQ(game->chartBoost, rt::ads::ChartboostClient::current());
    EXPECT_EQ(linesOf(h, "[AdMob] initializing AdMob..."), 1);
}

TEST_F(AdvertWiringTest, WithoutAdvertSupportNoRatingPromptAndFramesDoNothing) {
    // Replaces the services from the fixture, so it has to come before start().
    rt::ads::installAdServices(h.runtime(), false);
    start();
    EXPECT_FALSE(game->ratePrompt);
    EXPECT_FALSE(game->chartBoost);
    h.clearLog();
    for (const char* scene : {"choice", "flies", "finale"}) goTo(scene);
    EXPECT_FALSE(h.logContains("[AdMob]"));
    // Without advert support the finale does not even set its flag; with support but no ready
    // client it does, as a later test shows.
    EXPECT_FALSE(game->chartBoostInterstitial);
}

TEST_F(AdvertWiringTest, TheFliesSceneHasABannerOnTabletsOnlyUntilTheFinale) {
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        // Each round gets a runtime of its own, so the tablet's banner and log cannot mix with the
        // phone's.
        rt::testing::Harness run(rt::RuntimeOptions{.frameRate = 25});
        rt::ads::installAdServices(run.runtime(), true);
        test::installLoadingOverlay();
        rt::Capabilities::current().tablet = tablet;
        auto document = run.add(test::documentClip());
        for (int i = 0; i < 400 && !document->mainClip(); ++i) run.tick();
        // Each event moves one scene on from the title, so index names the scene just entered.
        // Half a second lets a requested banner arrive before the check.
        for (int index = 1; index < sceneIndex("finale"); ++index) {
            API::eventListener().send(GameType::NEXT_GAME);
            run.advance(500);
            EXPECT_EQ(static_cast<bool>(test::simBanner(run)), tablet && index >= sceneIndex("flies")) << "scene " << index;
        }
        if (tablet) {
            EXPECT_EQ(document->adMob->bannerPosition(), "top");
            EXPECT_TRUE(document->adMob->subBanner()->stage());
        }
        API::eventListener().send(GameType::NEXT_GAME);
        // The banner goes within the event that enters the finale; no time is advanced in between.
        EXPECT_FALSE(test::simBanner(run));
        if (!tablet) {
            // On a phone the banner is not even requested, rather than requested and then hidden.
            EXPECT_FALSE(run.logContains("->display ad top left..."));
        }
    }
}

TEST_F(AdvertWiringTest, OnATabletTheSoundControlsAndTheBarStandBelowTheBandWhileItShows) {
    rt::Capabilities::current().tablet = true;
    auto document = h.add(controlsDocument());
    for (int i = 0; i < 400 && !document->mainClip(); ++i) h.tick();
    ASSERT_TRUE(document->mainClip());
    auto stageTops = [&] {
        std::vector<double> tops;
        // Tops are taken in stage coordinates, because the bar lies inside the main clip. A
        // control missing from the current frame is left out, so the list can have two entries
        // instead of three.
        for (auto control : {document->getChildByName("slider"), document->getChildByName("btnMusic"),
                             document->mainClip()->getChildByName("progressBar")})
            if (control) tops.push_back(control->getBounds(&h.stage()).top());
        return tops;
    };
    auto allBelow = [&](double edge) {
        const auto tops = stageTops();
        return std::all_of(tops.begin(), tops.end(), [edge](double top) { return top >= edge; });
    };
    // The button's face reaches 32 above its place, 36 - 32 = 4, and the bar's frame 20 above, 45
    // - 20 = 25.
    const std::vector<double> placed{16, 4, 25}; // the slider's thumb stands above its track
    goTo("flies");
    h.advance(500); // the banner arrives
    ASSERT_TRUE(document->adMob->bandArea());
    const double bandBottom = document->adMob->bandArea()->bottom();
    // All three controls normally start above 45, so a band reaching below that would cover them
    // unless they move.
    ASSERT_GT(bandBottom, 45);
    for (int index = sceneIndex("flies"); index < sceneIndex("dressing"); ++index) {
        goTo(index);
        h.tick();
        // Checked first because allBelow also holds for a list from which a control is missing.
        EXPECT_EQ(stageTops().size(), 3u) << "scene " << index;
        EXPECT_TRUE(allBelow(bandBottom)) << "scene " << index;
    }
    // The leave dialog takes the band away while it shows; the controls come back meanwhile.
    document->adMob->setVisibility(false);
    h.tick();
    EXPECT_EQ(stageTops(), placed);
    document->adMob->setVisibility(true);
    h.tick();
    EXPECT_TRUE(allBelow(bandBottom));
    goTo("finale"); // the finale destroys the banner
    h.tick();
    // The bar has no place on the finale's frame, so only the slider and the button are compared.
    EXPECT_EQ(stageTops(), std::vector<double>(placed.begin(), placed.begin() + 2));
}

TEST_F(AdvertWiringTest, RatingAskedAtMostOncePerVisitAndCountedOnEvery) {
    start();
    auto visitPetChoice = [this] {
        goTo("title");
        goTo("choice");
    };
    visitPetChoice(); // one launch of the two needed
    EXPECT_FALSE(test::simButton(h, rt::ads::SIM_RATE));
    h.focusLost();
    h.focusBack(); // a second launch
    visitPetChoice();
    ASSERT_TRUE(test::simButton(h, rt::ads::SIM_RATE));
    EXPECT_EQ(linesOf(h, "[RatePrompt] Showing dialog..."), 1);
    ASSERT_TRUE(test::tapSimButton(h, rt::ads::SIM_RATE));
    ASSERT_TRUE(test::passGate(h));
    // Three more launches, each with a visit: enough to ask again if the rating had not been
    // given.
    for (int i = 0; i < 3; ++i) {
        h.focusLost();
        h.focusBack();
        visitPetChoice();
    }
    EXPECT_EQ(linesOf(h, "[RatePrompt] Showing dialog..."), 1); // rated: never again
    // One visit, one more after the second launch and three after rating make five. Visits are
    // counted even when no dialog can follow, and each also destroys the banner once.
    EXPECT_EQ(linesOf(h, "[RatePrompt] incremented event count."), 5);
    EXPECT_EQ(linesOf(h, "[AdMob] Destroying ad.**"), 5);
}

TEST_F(AdvertWiringTest, TheFinaleShowsTheChartboostInterstitialWhenTheClientIsReady) {
    start();
    goTo("finale");
    EXPECT_TRUE(game->chartBoostInterstitial);
    EXPECT_TRUE(h.logContains("[AdMob] cant change visibility - do you have an ad loaded?")); // hidden: none
    ASSERT_TRUE(test::tapSimButton(h, rt::ads::SIM_CLOSE));
    // Closing the interstitial clears the flag that entering the finale had set.
    EXPECT_FALSE(game->chartBoostInterstitial);
    EXPECT_TRUE(h.logContains("[ChartBoost] closed interstitial"));
}

TEST_F(AdvertWiringTest, TheFinaleSetsItsFlagEvenWithoutChartboost) {
    rt::ads::simulation(h.runtime()).delayMs = 1e9; // the client never reports that it is ready
    start();
    goTo("finale");
    EXPECT_FALSE(game->chartBoost);
    // The flag follows the visit to the finale, not the advert: it is set although there is no
    // client and nothing to close.
    EXPECT_TRUE(game->chartBoostInterstitial);
    EXPECT_TRUE(h.logContains("[AdMob] Toggle visibility."));
    EXPECT_FALSE(test::simButton(h, rt::ads::SIM_CLOSE));
}

TEST_F(AdvertWiringTest, TheConsentCheckRunsOnEveryTitleVisit) {
    start();
    // The start itself shows the title once, so the count begins at 1 and the replay makes it 2.
    EXPECT_EQ(game->consentChecks, 1);
    goTo("finale");
    goTo("title"); // the replay
    EXPECT_EQ(game->consentChecks, 2);
    EXPECT_EQ(game->mainClip()->currentFrame(), 1);
}

TEST_F(AdvertWiringTest, TheTitlesAdvertMutesTheSoundAndStartsPlayOnceAfterIt) {
    start();
    h.advance(3000); // past the hold that counts from the start
    const double before = music();
    ASSERT_GT(before, 0);
    ASSERT_TRUE(tapPlay());
    ASSERT_TRUE(tapPlay()); // twice before the advert answers
    // The sound goes off with the tap, while the overlay is still counting, not when the advert
    // appears.
    EXPECT_DOUBLE_EQ(music(), 0);
    EXPECT_TRUE(game->preloaderActive);
    game->activateSound(true); // shut while the advert runs
    EXPECT_DOUBLE_EQ(music(), 0);
    h.advance(3100);
    ASSERT_TRUE(test::simButton(h, rt::ads::SIM_CLOSE));
    // The advert stands now, but play has to wait until it is closed.
    EXPECT_EQ(scenesAt(2), 0);
    ASSERT_TRUE(test::tapSimButton(h, rt::ads::SIM_CLOSE));
    EXPECT_EQ(scenesAt(2), 1);
    EXPECT_FALSE(game->preloaderActive);
    EXPECT_DOUBLE_EQ(music(), before);
    // The second tap was ignored altogether: one sound and one start, although both taps reached
    // the button.
    EXPECT_EQ(test::playsOf(fake, "pop"), 1);
    // Outlasts the overlay's fade, so a late event that started play again would show up here.
    h.advance(5000);
    EXPECT_EQ(scenesAt(2), 1);
}

TEST_F(AdvertWiringTest, AfterFollowingTheTitlesAdvertOutsidePlayStartsOnReturn) {
    start();
    h.advance(3000);
    const double before = music();
    ASSERT_TRUE(tapPlay());
    h.advance(3100);
    ASSERT_TRUE(test::tapSimButton(h, rt::ads::SIM_VISIT));
    ASSERT_TRUE(test::passGate(h)); // the app goes outside
    h.advance(2000);
    // Following the advert outside does not count as its end: play, the music and the flag all
    // wait for the return.
    EXPECT_EQ(scenesAt(2), 0);
    EXPECT_DOUBLE_EQ(music(), 0);
    EXPECT_TRUE(game->preloaderActive); // keeps the resume panel shut
    // Regaining focus takes the place of the close here, and starts play within the call.
    h.focusBack();
    EXPECT_EQ(scenesAt(2), 1);
    EXPECT_DOUBLE_EQ(music(), before);
}

TEST_F(AdvertWiringTest, AFailedTitleAdvertStartsPlayJustTheSame) {
    rt::ads::simulation(h.runtime()).fill = false;
    start();
    const double before = music();
    ASSERT_TRUE(tapPlay());
    // The failed advert ends the wait as a dismissal would: play has begun, the volume is back and
    // the flag is cleared, with nothing to tap.
    h.advance(3100);
    EXPECT_EQ(scenesAt(2), 1);
    EXPECT_DOUBLE_EQ(music(), before);
    EXPECT_FALSE(game->preloaderActive);
}

// Adverts are off between a focus loss or a cancelled exit and the next activation: the title
// must not wait for an advert that cannot come.
TEST_F(AdvertWiringTest, PlayStartsWhileAdvertsAreOffAfterAFocusLossOrACancelledExit) {
    rt::Listener stay = rt::Listener::function("stay", [](rt::Event& e) { e.preventDefault(); });
    h.runtime().application().addEventListener(rt::Event::EXITING, stay);
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"focus lost", [this] { h.focusLost(); }},
        {"exit cancelled", [this] { h.runtime().application().exit(0); }}};
    start();
    h.advance(3000);
    for (const auto& [why, switchOff] : ways) {
        SCOPED_TRACE(why);
        goTo("choice");
        goTo("title");
        h.advance(500); // a fresh intro ends on its play button
        // The visit to choice above has already played frame 2, so the test compares with this
        // number and not with a fixed one.
        const int before = scenesAt(2);
        switchOff();
        ASSERT_FALSE(game->adMob->showAds);
        ASSERT_TRUE(tapPlay());
        // Play starts inside the tap, with no overlay time in between.
        EXPECT_EQ(scenesAt(2), before + 1);
        EXPECT_FALSE(game->preloaderActive);
        // A listener left behind could start play again when some later advert is dismissed.
        EXPECT_FALSE(game->adMob->hasEventListener(AdMobAsV3::SCREEN_DISMISSED));
        // Turns the adverts on again for the next way; the ASSERT on showAds then proves that
        // way's own effect.
        h.focusBack();
    }
}

TEST_F(AdvertWiringTest, WithoutAdvertSupportPlayStartsAtOnceAndTheSoundStays) {
    rt::ads::installAdServices(h.runtime(), false);
    start();
    const double before = music();
    ASSERT_TRUE(tapPlay());
    // Checked without advancing time: with no advert to wait for, the tap itself starts play, and
    // the volume stays as it was.
    EXPECT_EQ(scenesAt(2), 1);
    EXPECT_EQ(test::playsOf(fake, "pop"), 1);
    EXPECT_DOUBLE_EQ(music(), before);
}

} // namespace
} // namespace game
