// The advert manager against the simulated advertising extension.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/ads/AdvertFixture.h"
#include "runtime/core/Application.h"
#include "runtime/platform/Capabilities.h"

namespace game {
namespace {

using test::AdEvents;

// At 25 frames a second time moves in ticks of 40 ms, so the tests look a little before and a
// little after a limit, not exactly on it.
class AdMobTest : public ::testing::Test {
protected:
    AdMobTest() : h(rt::RuntimeOptions{.frameRate = 25}) {
        // Goes in before a manager exists. A test that needs other services installs them again
        // before it makes its manager.
        rt::ads::installAdServices(h.runtime(), true);
        test::installLoadingOverlay();
    }
    // Past the hold that counts from the start, with the preloaded interstitial arrived.
    std::shared_ptr<AdMobAsV3> readyManager() {
        auto adMob = test::makeAdMob(h);
        h.advance(AdMobAsV3::ACTIVATE_TIME_DELAY + 100);
        return adMob;
    }
    // Looked up afresh on each call, so a null result means that no overlay stands on the stage
    // now.
    std::shared_ptr<rt::DisplayObject> overlay() { return h.findObject(AdMobAsV3::LOADING_NAME); }
    // The found object is dereferenced at once, so call this only while the overlay is up.
    double barScale() { return h.findObject(std::string(AdMobAsV3::LOADING_NAME) + ".progress_bar.bar")->scaleX(); }

    rt::testing::Harness h;
};

TEST_F(AdMobTest, WithoutTheExtensionOneTaggedLineAndNothingElse) {
    rt::ads::installAdServices(h.runtime(), false);
    auto adMob = test::makeAdMob(h);
    AdEvents events(*adMob);
    // Compares the entire log, so one additional line from the set-up or the manager would fail
    // here.
    ASSERT_EQ(h.log(), std::vector<std::string>{"[AdMob] AdMob is not supported on this platform."});
    EXPECT_FALSE(adMob->isSupported());
    h.focusLost();
    h.focusBack();
    h.advance(1000);
    EXPECT_FALSE(h.logContains("onActivate AdMob")); // no focus handling
    EXPECT_EQ(h.stage().numChildren(), 0);
    // The shell's calls around the more-games panel come without a support test.
    adMob->setVisibility(false);
    adMob->setVisibility(true);
    EXPECT_TRUE(h.logContains("cant change visibility - do you have an ad loaded?"));
    EXPECT_EQ(h.stage().numChildren(), 0);
    EXPECT_TRUE(events.seen.empty());
}

// The hold counts from the return, not from the start or the loss of focus. At 6900 ms after
// focusBack the request is refused; 200 ms later, at 7100 ms, the same request presents the
// advert.
TEST_F(AdMobTest, NoInterstitialWithinSevenSecondsOfRegainingFocus) {
    auto adMob = readyManager();
    AdEvents events(*adMob);
    h.focusLost();
    h.advance(1000);
    h.focusBack();
    h.advance(6900);
    adMob->showInterstitialAd(false);
    EXPECT_EQ(events.seen, std::vector<std::string>{AdMobAsV3::FAILED_LOAD});
    EXPECT_FALSE(test::simButton(h, rt::ads::SIM_CLOSE));
    h.advance(200);
    adMob->showInterstitialAd(false);
    EXPECT_EQ(events.count(AdMobAsV3::SCREEN_PRESENTED), 1);
    EXPECT_TRUE(test::simButton(h, rt::ads::SIM_CLOSE));
    // The refused request does not count, only the one that was presented.
    EXPECT_EQ(AdMobAsV3::interstialShowedUp(), 1);
}

TEST_F(AdMobTest, FiveInterstitialsPerRunThenTheLimitRefuses) {
    auto adMob = readyManager();
    AdEvents events(*adMob);
    // Each round uses up one loaded interstitial, and closing it starts the next preload. Without
    // the wait at the end of a round the following one would have nothing to show.
    for (int i = 1; i <= 5; ++i) {
        adMob->showInterstitialAd(false);
        ASSERT_TRUE(test::tapSimButton(h, rt::ads::SIM_CLOSE)) << "interstitial " << i;
        h.advance(500); // the next preload arrives
    }
    EXPECT_EQ(events.count(AdMobAsV3::SCREEN_DISMISSED), 5);
    EXPECT_EQ(AdMobAsV3::interstialShowedUp(), 5);
    EXPECT_TRUE(h.logContains("reached Maximum Interstitial Limit")); // the preload after the fifth
    // All five requests were presented, so this single failure is the preload started by the fifth
    // close, when the count already stands at the limit.
    EXPECT_EQ(events.count(AdMobAsV3::FAILED_LOAD), 1);

    events.seen.clear();
    // The limit stops a plain load too, and the answer comes inside the call, before any time
    // passes.
    adMob->loadInterstitialAd(false, 0, false);
    EXPECT_EQ(events.seen, std::vector<std::string>{AdMobAsV3::FAILED_LOAD});
    // A later request with the overlay ends after its three seconds.
    events.seen.clear();
    adMob->showInterstitialAd(true);
    h.advance(3100);
    // With the overlay the refusal waits for the count to end: first the failure, then the end of
    // the timer.
    EXPECT_EQ(events.seen, (std::vector<std::string>{AdMobAsV3::FAILED_LOAD, AdMobAsV3::TIMER_ENDED}));
    EXPECT_FALSE(test::simButton(h, rt::ads::SIM_CLOSE));
}

TEST_F(AdMobTest, OverlayShowsTheInterstitialAfterThreeSecondsAndKeepsOnlyItsBackdrop) {
    auto adMob = readyManager();
    AdEvents events(*adMob);
    adMob->showInterstitialAd(true);
    ASSERT_TRUE(overlay());
    EXPECT_EQ(overlay()->width(), h.stage().stageWidth());
    h.advance(1480);
    // 1480 of 3000 ms is 0.493, which the tolerance of 0.02 accepts as half.
    EXPECT_NEAR(barScale(), 0.5, 0.02);
    EXPECT_TRUE(events.seen.empty());
    // Brings the count to 3020 ms, just past its three seconds.
    h.advance(1540);
    ASSERT_EQ(events.seen, std::vector<std::string>{AdMobAsV3::SCREEN_PRESENTED});
    // Presenting the advert does not remove the overlay: its backdrop stays visible until the
    // advert is closed, while the other three parts are hidden.
    auto loading = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(overlay());
    EXPECT_TRUE(loading->getChildByName("backdrop")->visible());
    for (const char* hidden : {"card", "message", "progress_bar"})
        EXPECT_FALSE(loading->getChildByName(hidden)->visible()) << hidden;

    ASSERT_TRUE(test::tapSimButton(h, rt::ads::SIM_CLOSE));
    EXPECT_EQ(events.seen.back(), AdMobAsV3::SCREEN_DISMISSED);
    h.advance(2400);
    EXPECT_TRUE(overlay()); // fading: half a second's delay, then two seconds
    // 2600 ms since the close, past the 2500 ms that delay and fade take together.
    h.advance(200);
    EXPECT_FALSE(overlay());
    EXPECT_TRUE(h.logContains("closeMcLoading"));
}

TEST_F(AdMobTest, OverlayCountIsFrozenInTheBackground) {
    auto adMob = readyManager();
    AdEvents events(*adMob);
    adMob->showInterstitialAd(true);
    h.advance(1000);
    const double before = barScale();
    EXPECT_NEAR(before, 1.0 / 3, 0.02);
    h.focusLost();
    h.advance(5000);
    // The comparison is exact, so not even one tick of the five seconds in the background may move
    // the bar.
    EXPECT_DOUBLE_EQ(barScale(), before);
    EXPECT_TRUE(events.seen.empty());
    h.focusBack();
    // 1000 ms before the loss and 1900 ms after the return make 2900 ms, still short of three
    // seconds.
    h.advance(1900);
    EXPECT_TRUE(events.seen.empty());
    // The overlay ends inside the hold that the return started: no advert, the overlay fades.
    h.advance(200);
    // The count is over at 3100 ms, but only 2100 ms have passed since the return. The
    // seven-second hold therefore refuses the advert although the overlay ran its full time.
    EXPECT_EQ(events.seen, (std::vector<std::string>{AdMobAsV3::FAILED_LOAD, AdMobAsV3::TIMER_ENDED}));
    EXPECT_FALSE(test::simButton(h, rt::ads::SIM_CLOSE));
    h.advance(2600);
    EXPECT_FALSE(overlay());
}

TEST_F(AdMobTest, TimedBannerRemovalAndItsInterruptionByFocus) {
    auto adMob = test::makeAdMob(h);
    AdEvents events(*adMob);
    adMob->showAdTopCenter(true, 5);
    // The second argument is in seconds: the banner is still there at 4900 ms and gone at 5100 ms.
    h.advance(4900);
    EXPECT_TRUE(test::simBanner(h));
    EXPECT_TRUE(events.seen.empty());
    h.advance(200);
    EXPECT_EQ(events.seen, (std::vector<std::string>{AdMobAsV3::TIMER_ENDED, AdMobAsV3::DESTROY_BANNER}));
    EXPECT_FALSE(test::simBanner(h));
    EXPECT_EQ(adMob->bannerPosition(), "");
    // Removal takes the band off the stage, but the manager still holds the object, so it can be
    // asked for its stage.
    EXPECT_FALSE(adMob->subBanner()->stage());

    events.seen.clear();
    adMob->showAdBottomCenter(true, 5);
    h.advance(2000);
    h.focusLost();
    h.focusBack();
    // Both events come out of the focus round trip itself, with no time advanced. They report the
    // end of the timer, not of the banner.
    EXPECT_EQ(events.seen, (std::vector<std::string>{AdMobAsV3::FAILED_LOAD, AdMobAsV3::TIMER_ENDED}));
    // Reaches 8000 ms, well past the five seconds. With its timer stopped, nothing removes the
    // banner any more.
    h.advance(6000);
    EXPECT_EQ(events.count(AdMobAsV3::DESTROY_BANNER), 0);
    EXPECT_TRUE(test::simBanner(h));
    EXPECT_EQ(adMob->bannerPosition(), "bottom");
}

TEST_F(AdMobTest, BannerKindsBandAndStripe) {
    // The screen has twice the stage's height in device pixels: the band is drawn at half.
    rt::Capabilities::current().screenResolutionY = 1536;
    struct Case {
        bool smart;
        const char* kind;
        bool top;
        // With smart off, the name SMART_BANNER places nothing, just like an unknown name; the
        // smart banner needs the flag.
        double advertHeight; // device pixels; 0: nothing placed
    } cases[] = {{true, "SMART_BANNER", true, 50},      {false, "BANNER", true, 50},
                 {false, rt::ads::IAB_LEADERBOARD, false, 90}, {false, "SMART_BANNER", true, 0},
                 {false, "anything", false, 0}};
    for (const auto& c : cases) {
        auto adMob = test::makeAdMob(h, false);
        if (c.top)
            adMob->showAdTopCenter(c.smart, 0, c.kind);
        else
            adMob->showAdBottomCenter(c.smart, 0, c.kind);
        h.advance(500);
        SCOPED_TRACE(c.kind);
        // The position is recorded even when no advert is placed: the last two rows report top and
        // bottom although they have no band.
        EXPECT_EQ(adMob->bannerPosition(), c.top ? "top" : "bottom");
        if (c.advertHeight == 0) {
            EXPECT_FALSE(test::simBanner(h));
            EXPECT_FALSE(adMob->subBanner());
            // The checks below dereference the band and the banner, which these rows do not have.
            continue;
        }
        auto band = adMob->subBanner(), stripe = adMob->secondBanner();
        ASSERT_TRUE(band && band->stage() && stripe && stripe->stage());
        // The advert and 16 device pixels are halved to stage units: (50 + 16) / 2 = 33, and (90 +
        // 16) / 2 = 53 for the leaderboard. The stripe's 4 are stage units already.
        const double bandHeight = (c.advertHeight + 16) / 2, stripeHeight = 4;
        EXPECT_DOUBLE_EQ(band->height(), bandHeight);
        EXPECT_DOUBLE_EQ(band->width(), 1024);
        EXPECT_DOUBLE_EQ(stripe->height(), stripeHeight);
        EXPECT_DOUBLE_EQ(band->y(), c.top ? 0 : 768 - bandHeight);
        // The stripe lies along the band's inner edge. At the top it starts at 33, right under the
        // band; at the bottom the leaderboard's band starts at 768 - 53 = 715 and its stripe at
        // 711.
        EXPECT_DOUBLE_EQ(stripe->y(), c.top ? bandHeight : 768 - bandHeight - stripeHeight);
        // The advert itself stays above its band.
        auto banner = test::simBanner(h);
        ASSERT_TRUE(banner);
        // Children with a higher index are drawn later. The banner's parent is compared because it
        // is a direct child of the stage, as the stripe is.
        EXPECT_GT(h.stage().getChildIndex(banner->parent()), h.stage().getChildIndex(stripe));
        // The rows share one stage, so a banner left standing would be found by the later rows
        // that expect none.
        adMob->destroyAd();
        EXPECT_FALSE(band->stage());
        EXPECT_FALSE(test::simBanner(h));
    }
}

TEST_F(AdMobTest, VisibilityTakesTheBandAlongAndRefusesWithoutABanner) {
    auto adMob = test::makeAdMob(h, false);
    adMob->showAdTopCenter(false, 0, "BANNER");
    h.advance(500);
    // The pointer is held through hiding, showing and destroying, so the test follows one band
    // object on and off the stage.
    auto band = adMob->subBanner();
    adMob->setVisibility(false);
    EXPECT_FALSE(band->stage());
    // The two are hidden differently: the band leaves the stage, whereas the advert stays findable
    // and only turns invisible.
    EXPECT_FALSE(test::simBanner(h)->visible());
    adMob->setVisibility(true);
    EXPECT_TRUE(band->stage());
    EXPECT_TRUE(test::simBanner(h)->visible());
    adMob->toggleAdVisibility();
    EXPECT_FALSE(adMob->adIsVisible);
    adMob->destroyAd();
    // Without this a refusal logged earlier could satisfy the check below.
    h.clearLog();
    adMob->setVisibility(true);
    EXPECT_TRUE(h.logContains("cant change visibility - do you have an ad loaded?"));
    EXPECT_FALSE(band->stage());
    adMob->toggleAdVisibility();
    EXPECT_TRUE(adMob->adIsVisible); // flipped back on refusal
}

TEST_F(AdMobTest, LoadAndWaitTicksEverySecondUntilAnInterstitialIsReady) {
    // The advert takes 10000 ms to arrive. The ticks at one to nine seconds find nothing, which
    // gives the nine lines at 9500 ms, and by 10500 ms a tick has found the advert, shown it and
    // stopped the timer.
    rt::ads::simulation(h.runtime()).delayMs = 10000;
    auto adMob = test::makeAdMob(h, false);
    h.advance(AdMobAsV3::ACTIVATE_TIME_DELAY + 100);
    AdEvents events(*adMob);
    h.clearLog();
    adMob->loadInterstitialAd(false, 0, false);
    h.advance(9500);
    const auto& log = h.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "[AdMob] timer interstitial not ready"), 9);
    EXPECT_TRUE(events.seen.empty());
    h.advance(1000);
    EXPECT_TRUE(h.logContains("timer interstitial stopped"));
    EXPECT_EQ(events.seen, std::vector<std::string>{AdMobAsV3::SCREEN_PRESENTED});
    EXPECT_FALSE(adMob->timer()->running());
}

TEST_F(AdMobTest, LoadAndWaitGivesUpAfterItsTicksAndIsExtendedInTheBackground) {
    // An arrival after 60 seconds lies far beyond both waits, so they can end only through their
    // ticks or through focus.
    rt::ads::simulation(h.runtime()).delayMs = 60000;
    auto adMob = test::makeAdMob(h, false);
    AdEvents events(*adMob);
    adMob->loadInterstitialAd(false, 3, false);
    // Two of the three ticks have passed; the third is due at 3000 ms.
    h.advance(2500);
    h.focusLost(); // the last tick comes in the background and adds one
    h.advance(1000);
    EXPECT_TRUE(h.logContains("timer is extended"));
    EXPECT_TRUE(events.seen.empty());
    h.focusBack();
    // Regaining focus stops the wait at once.
    EXPECT_EQ(events.seen, (std::vector<std::string>{AdMobAsV3::FAILED_LOAD, AdMobAsV3::TIMER_ENDED}));
    // Focus cut the wait short, so the line for a wait that ran out must be missing although the
    // events are the same.
    EXPECT_FALSE(h.logContains("timer interstitial ended"));

    events.seen.clear();
    adMob->loadInterstitialAd(false, 3, false);
    // The same request left in the foreground: the third tick at 3000 ms ends it, this time with
    // the log line.
    h.advance(3100);
    EXPECT_EQ(events.seen, (std::vector<std::string>{AdMobAsV3::FAILED_LOAD, AdMobAsV3::TIMER_ENDED}));
    EXPECT_TRUE(h.logContains("timer interstitial ended"));
}

TEST_F(AdMobTest, AFailedAdvertTakesTheOverlayAwayAndAnswersOnce) {
    rt::ads::simulation(h.runtime()).fill = false;
    auto adMob = test::makeAdMob(h, false);
    h.advance(AdMobAsV3::ACTIVATE_TIME_DELAY + 100);
    AdEvents events(*adMob);
    adMob->showInterstitialAd(true);
    adMob->showAdTopCenter(true, 0); // its failure arrives while the overlay counts
    h.advance(400);
    EXPECT_TRUE(h.logContains("ERROR receiving ad, reason: 'No fill'"));
    EXPECT_EQ(events.seen, std::vector<std::string>{AdMobAsV3::FAILED_LOAD});
    EXPECT_FALSE(overlay()); // at once, without a fade
    h.advance(4000);
    // At 4400 ms the overlay's three seconds are over. Its count went away with it, so neither a
    // second failure nor TIMER_ENDED follows.
    EXPECT_EQ(events.seen, std::vector<std::string>{AdMobAsV3::FAILED_LOAD});
}

TEST_F(AdMobTest, ASecondOverlayRequestReplacesTheFirst) {
    auto adMob = readyManager();
    AdEvents events(*adMob);
    adMob->showInterstitialAd(true);
    h.advance(1000);
    adMob->showInterstitialAd(true);
    int overlays = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (int i = 0; i < h.stage().numChildren(); ++i) overlays += h.stage().getChildAt(i)->name() == AdMobAsV3::LOADING_NAME;
    EXPECT_EQ(overlays, 1);
    h.advance(3100);
    // Counted from the second request. Had the first count lived on, it would have run out 2000 ms
    // into this stretch and added an event of its own.
    EXPECT_EQ(events.seen, std::vector<std::string>{AdMobAsV3::SCREEN_PRESENTED});
}

// An extension that says an interstitial is ready and then refuses to show it.
class RefusingExtension : public rt::ads::AdvertExtension {
public:
    bool isSupported() const override { return true; }
    void init(const std::string&, const std::string&) override {}
    void showBanner(rt::ads::BannerKind, rt::ads::BannerAlign) override {}
    void destroyBanner() override {}
    void refreshBanner() override {}
    bool setBannerVisible(bool) override { return false; }
    void setChildDirected(bool) override {}
    std::vector<std::string> testDeviceIds() const override { return {}; }
    void addTestDevices(const std::vector<std::string>&) override {}
    // Loading and readiness both answer yes, so the manager gets past its own checks and the
    // failure can come only from the result of showInterstitial.
    bool loadInterstitial(const std::string&, const std::string&, bool) override { return true; }
    bool isInterstitialReady() const override { return true; }
    bool showInterstitial() override { return false; }
};

TEST_F(AdMobTest, AnInterstitialTheExtensionRefusesEndsInFailedLoad) {
    // Takes the place of the extension from the fixture, so it must be installed before
    // readyManager makes the manager.
    rt::ads::installAdvertExtension(h.runtime(), std::make_shared<RefusingExtension>());
    auto adMob = readyManager();
    AdEvents events(*adMob);
    adMob->showInterstitialAd(false);
    EXPECT_EQ(events.seen, std::vector<std::string>{AdMobAsV3::FAILED_LOAD});
    events.seen.clear();
    adMob->showInterstitialAd(true);
    h.advance(3100);
    EXPECT_EQ(events.seen, (std::vector<std::string>{AdMobAsV3::FAILED_LOAD, AdMobAsV3::TIMER_ENDED}));
    // An advert that was asked for but refused must not use up one of the five.
    EXPECT_EQ(AdMobAsV3::interstialShowedUp(), 0);
}

TEST_F(AdMobTest, NothingIsShownOrLoadedInTheBackground) {
    auto adMob = readyManager();
    AdEvents events(*adMob);
    h.focusLost();
    adMob->loadInterstitialAd(true);
    adMob->showAdTopCenter(true);
    // Readiness is denied in the background even though readyManager had the preloaded advert
    // arrive.
    EXPECT_FALSE(adMob->isInterstitialReady());
    h.advance(1000);
    // Loading and banner requests are dropped without an event here, unlike a request to show an
    // interstitial, which the next test follows.
    EXPECT_TRUE(events.seen.empty());
    EXPECT_FALSE(overlay());
    EXPECT_FALSE(test::simBanner(h));
}

// Whoever waits on a request to show must hear how it ended, even when nothing may be shown.
TEST_F(AdMobTest, ARequestToShowWhileAdvertsAreOffAnswersFailedLoadAtOnce) {
    auto adMob = readyManager();
    AdEvents events(*adMob);
    // Cancelling EXITING keeps the application running after exit(0), so the second way leaves a
    // live manager with its adverts off.
    rt::Listener stay = rt::Listener::function("stay", [](rt::Event& e) { e.preventDefault(); });
    h.runtime().application().addEventListener(rt::Event::EXITING, stay);
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"in the background", [this] { h.focusLost(); }},
        {"after a cancelled exit", [this] { h.runtime().application().exit(0); }}};
    for (const auto& [why, switchOff] : ways) {
        SCOPED_TRACE(why);
        switchOff();
        ASSERT_FALSE(adMob->showAds);
        for (bool withOverlay : {false, true}) {
            events.seen.clear();
            adMob->showInterstitialAd(withOverlay);
            // The answer is there before time moves, with the overlay as well: no overlay is put
            // up and there are no three seconds to wait for.
            EXPECT_EQ(events.seen, std::vector<std::string>{AdMobAsV3::FAILED_LOAD});
            // Runs past the three seconds an overlay would take, to show that no second answer
            // follows.
            h.advance(4000);
            EXPECT_EQ(events.seen, std::vector<std::string>{AdMobAsV3::FAILED_LOAD});
            EXPECT_FALSE(overlay());
        }
        // Switches the adverts on again, so that the next way has to turn them off by itself.
        h.focusBack();
    }
    EXPECT_EQ(AdMobAsV3::interstialShowedUp(), 0);
}

} // namespace
} // namespace game
