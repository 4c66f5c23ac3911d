/*
 * Drives the simulated advert, Chartboost and rating services through a test harness and checks
 * what a player and the app would notice: events, the placeholder on the stage, opened links and
 * the saved rating record. Most tests subscribe with record, let time pass with h.advance, click a
 * placeholder's button by name with press, then compare seen with an exact, ordered list. Since
 * seen keeps growing within a test, it is cleared, or only its last entry read, wherever a new
 * phase starts. The simulation's fill and online flags are switched in mid-test to reach the
 * failure paths.
 */
#include <gtest/gtest.h>

#include "runtime/core/Application.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Navigate.h"
#include "runtime/io/SharedObject.h"
#include "runtime/io/TempDir.h"
#include "runtime/platform/ads/Simulated.h"
#include "runtime/testing/Harness.h"
#include "runtime/text/TextField.h"

namespace rt::ads {
namespace {

class SimulatedAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Storage is pointed at the temporary directory before the services go in, so the rating
        // record a test saves belongs to that test alone.
        dir.useForStorage(h.runtime());
        // True installs the simulated services; false installs ones that report themselves
        // unsupported, as the desktop test shows.
        installAdServices(h.runtime(), true);
        links = installRecordingLinkOpener(h.runtime());
    }
    // Records the types of the events `source` dispatches.
    void record(EventDispatcher& source, std::initializer_list<const char*> types) {
        // Only the listed types are heard, so an event left out of the list cannot upset a later
        // exact comparison. All sources append to the same vector, which keeps the order of
        // dispatch across them.
        for (const char* t : types)
            source.addEventListener(t, Listener::function("rec", [this](Event& e) { seen.push_back(e.type()); }));
    }
    // The simulated views live in one layer above the app's display.
    std::shared_ptr<DisplayObject> view(const char* name) {
        // A missing layer and a missing child both give null, so a null result means "not shown"
        // in either case.
        auto layer = h.stage().getChildAs<DisplayObjectContainer>(SIM_LAYER);
        return layer ? layer->getChildByName(name) : nullptr;
    }
    // An ASSERT here returns from press only: the failure is recorded, but the calling test runs
    // on.
    void press(const char* button) {
        auto overlay = std::dynamic_pointer_cast<DisplayObjectContainer>(view(SIM_OVERLAY));
        ASSERT_NE(overlay, nullptr) << "no placeholder on the stage";
        auto b = overlay->getChildByName(button);
        ASSERT_NE(b, nullptr) << button;
        // Bounds are taken in stage coordinates because the click is given in them, wherever the
        // overlay puts its button. A button at x 100 and 40 wide is clicked at x 120.
        auto r = b->getBounds(h.stagePtr());
        h.click(r.x + r.width / 2, r.y + r.height / 2);
    }
    bool overlayShown() { return view(SIM_OVERLAY) != nullptr; }

    // Declared before the harness and so destroyed after it: the directory outlives the runtime
    // that stores into it.
    testing::TempDir dir;
    testing::Harness h;
    std::shared_ptr<RecordingLinkOpener> links;
    std::vector<std::string> seen;
};

TEST_F(SimulatedAdsTest, DesktopReportsNotSupported) {
    // Replaces the services SetUp installed, so current() has to be asked after this call.
    installAdServices(h.runtime(), false);
    auto ads = AdvertExtension::current();
    EXPECT_FALSE(ads->isSupported());
    EXPECT_FALSE(ads->setBannerVisible(true));
    EXPECT_FALSE(ads->loadInterstitial("a", "b", true));
    EXPECT_FALSE(ChartboostClient::current()->isAndroid());
    EXPECT_FALSE(ChartboostClient::current()->isIOS());
    EXPECT_FALSE(RatingExtension::current()->isSupported());
}

TEST_F(SimulatedAdsTest, BannerArrivesIsHiddenAndDestroyed) {
    auto ads = AdvertExtension::current();
    record(*ads, {AdEvent::RECEIVED_AD, AdEvent::FAILED_TO_RECEIVE_AD});
    Rectangle rect;
    // The rectangle is copied out during the dispatch; the cast relies on this type being sent as
    // an AdEvent.
    ads->addEventListener(AdEvent::RECEIVED_AD, Listener::function("r", [&](Event& e) { rect = static_cast<AdEvent&>(e).rect; }));
    EXPECT_FALSE(ads->setBannerVisible(true)) << "refused without a banner";
    ads->showBanner(BannerKind::Standard, BannerAlign::Bottom);
    h.advance(400);
    ASSERT_EQ(seen, std::vector<std::string>{"receivedAd"});
    EXPECT_EQ(rect.width, 320);
    EXPECT_EQ(rect.height, 50);
    auto banner = view(SIM_BANNER);
    ASSERT_NE(banner, nullptr);
    // The banner's lower edge must lie within 2 of the stage's: 50 high on a stage 600 high, its y
    // may run from 548 to 552.
    EXPECT_NEAR(banner->y() + banner->height(), h.stage().stageHeight(), 2);
    EXPECT_TRUE(ads->setBannerVisible(false));
    EXPECT_FALSE(banner->visible());
    ads->destroyBanner();
    // Looked up by name again, because the local pointer keeps the banner object alive even after
    // it has left the layer.
    EXPECT_EQ(view(SIM_BANNER), nullptr);

    simulation(h.runtime()).fill = false;
    ads->showBanner(BannerKind::Smart, BannerAlign::Top);
    h.advance(400);
    // The first banner's receivedAd is still in the list, so only the newest entry counts.
    EXPECT_EQ(seen.back(), "failedToReceiveAd");
}

TEST_F(SimulatedAdsTest, InterstitialClosedVisitedOrMissing) {
    auto ads = AdvertExtension::current();
    record(*ads, {AdEvent::RECEIVED_AD, AdEvent::FAILED_TO_RECEIVE_AD, AdEvent::SCREEN_PRESENTED,
                  AdEvent::SCREEN_DISMISSED, AdEvent::LEAVE_APPLICATION});
    EXPECT_FALSE(ads->showInterstitial()) << "nothing loaded";
    // With false as the last argument the advert waits for showInterstitial; with true it opens on
    // arrival. The refused show above must dispatch nothing, as the list checked below starts with
    // receivedAd.
    ASSERT_TRUE(ads->loadInterstitial("a", "", false));
    EXPECT_FALSE(ads->isInterstitialReady());
    h.advance(400);
    EXPECT_TRUE(ads->isInterstitialReady());
    ASSERT_TRUE(ads->showInterstitial());
    EXPECT_TRUE(overlayShown());
    press(SIM_CLOSE);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(seen, (std::vector<std::string>{"receivedAd", "screenPresented", "screenDismissed"}));

    seen.clear();
    ads->loadInterstitial("a", "", true); // shown as soon as it arrives
    h.advance(400);
    press(SIM_VISIT);
    EXPECT_FALSE(h.runtime().application().active()) << "the player left for the advert";
    EXPECT_EQ(links->links().size(), 1u);
    h.focusBack();
    // Compared after focusBack, so the list covers what the click raises as well as what the
    // return raises.
    EXPECT_EQ(seen, (std::vector<std::string>{"receivedAd", "screenPresented", "leaveApplication", "screenDismissed"}));

    seen.clear();
    simulation(h.runtime()).fill = false;
    ads->loadInterstitial("a", "", false);
    h.advance(400);
    EXPECT_EQ(seen, std::vector<std::string>{"failedToReceiveAd"});
}

TEST_F(SimulatedAdsTest, ChartboostEveryReport) {
    auto cb = ChartboostClient::current();
    EXPECT_TRUE(cb->isAndroid());
    record(*cb, {ChartboostEvent::DID_INITIALIZE, ChartboostEvent::DID_CACHE_INTERSTITIAL,
                 ChartboostEvent::DID_FAIL_TO_LOAD_INTERSTITIAL, ChartboostEvent::DID_DISMISS_INTERSTITIAL,
                 ChartboostEvent::DID_CLOSE_INTERSTITIAL, ChartboostEvent::DID_CLICK_INTERSTITIAL,
                 ChartboostEvent::DID_CLOSE_MORE_APPS, ChartboostEvent::DID_DISMISS_MORE_APPS,
                 ChartboostEvent::DID_CLICK_MORE_APPS, ChartboostEvent::DID_FAIL_TO_LOAD_MORE_APPS});
    cb->startWith("id", "sig");
    // This failure is reported at once, ahead of didInitialize, which arrives only as time passes
    // although startWith was called first.
    cb->showInterstitial(); // nothing cached yet
    cb->cacheInterstitial();
    h.advance(400);
    cb->showInterstitial();
    press(SIM_CLOSE);
    // From here a used interstitial is replaced without a call: the list holds three
    // didCacheInterstitial entries for two cacheInterstitial calls made while fill is on.
    cb->setAutoCacheAds(true);
    cb->cacheInterstitial();
    h.advance(400);
    cb->showInterstitial();
    press(SIM_VISIT);
    h.focusBack();
    h.advance(400); // the automatic re-cache
    showSimulatedMoreApps(*cb);
    press(SIM_CLOSE);
    showSimulatedMoreApps(*cb);
    press(SIM_VISIT);
    simulation(h.runtime()).fill = false;
    // Without fill, more apps fails before any time passes, while the interstitial's failure needs
    // the advance below; hence their order in the list.
    showSimulatedMoreApps(*cb);
    cb->cacheInterstitial();
    h.advance(400);
    // The two placeholders report in different orders. Closing an interstitial gives dismiss then
    // close, and more apps does the same, while visiting gives click then dismiss for both.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "didFailToLoadInterstitial", "didInitialize", "didCacheInterstitial", "didDismissInterstitial",
                        "didCloseInterstitial", "didCacheInterstitial", "didClickInterstitial", "didDismissInterstitial",
                        "didCacheInterstitial", "didDismissMoreApps", "didCloseMoreApps", "didClickMoreApps",
                        "didDismissMoreApps", "didFailToLoadMoreApps", "didFailToLoadInterstitial"}));
}

// The prompt's record is a file like any other: odd values read as absent or held in range.
TEST(SimulatedRatingRecord, OddValuesNeitherThrowNorOverflow) {
    // One key of the record is preset to a raw JSON value. A launchesAfter of 0 skips the launch
    // step. Otherwise it is the count after one launch: "many", null and -5 read as 0 and become
    // 1, while 2147483647 and 1e300 stay at the largest int instead of wrapping.
    struct Case {
        const char* written;
        nlohmann::json value;
        int launchesAfter;
        bool rated;
    } cases[] = {
        {"launches", "many", 1, false},      {"rated", "yes", 0, false},       {"launches", 2147483647, 2147483647, false},
        {"launches", 1e300, 2147483647, false}, {"launches", -5, 1, false},     {"launches", nullptr, 1, false},
        {"rated", true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.written) + " = " + c.value.dump());
        // Each case gets its own directory and harness, so no record carries over to the next.
        testing::TempDir dir;
        testing::Harness h;
        dir.useForStorage(h.runtime());
        installAdServices(h.runtime(), true);
        auto record = SharedObject::getLocal("rt.rating");
        // Written before create, so the rating service meets the odd value as if an earlier run
        // had left it.
        record->set(c.written, c.value);
        auto rating = RatingExtension::current();
        rating->create(nullptr, {}, 1, 0, 0, 1);
        if (c.launchesAfter > 0) {
            EXPECT_NO_THROW(rating->applicationLaunched());
            EXPECT_EQ(record->get("launches"), c.launchesAfter);
        }
        EXPECT_EQ(rating->didRateCurrentVersion(), c.rated);
        // One launch is required, so the rows that skip it stay unmet whatever their rated value
        // reads as.
        EXPECT_EQ(rating->areRatingConditionsMet(), c.launchesAfter > 0 && !c.rated);
    }
}

TEST_F(SimulatedAdsTest, RatingConditionsAndOutcomes) {
    auto rating = RatingExtension::current();
    record(*rating, {RatingEvent::USER_DID_RATE, RatingEvent::USER_DECLINED_TO_RATE, RatingEvent::USER_WILL_NEVER_RATE,
                     RatingEvent::COULD_NOT_CONNECT, RatingEvent::PROMPT_SHOWN});
    RatingTexts texts{"RATE US", "Rate and/or Comment this game if you like it!", "Rate Now", "Not Now", "Don't ask again"};
    // Asks for two launches and one event: after one of each the conditions are unmet, and the
    // second launch meets them.
    rating->create(nullptr, texts, 2, 1, 0, 1);
    // Keeps prompts to the explicit showRatingDialog calls, so the final list has one promptShown
    // for each dialog that opened.
    rating->setAutoPrompt(false);
    rating->applicationLaunched();
    rating->incrementEventCounter();
    EXPECT_FALSE(rating->areRatingConditionsMet()) << "one launch of two";
    rating->applicationLaunched();
    EXPECT_TRUE(rating->areRatingConditionsMet());

    rating->showRatingDialog(texts);
    press(SIM_LATER);
    EXPECT_FALSE(rating->areRatingConditionsMet()) << "asked again only after new launches and events";

    // Offline, no panel opens and couldNotConnect is dispatched in place of promptShown.
    simulation(h.runtime()).online = false;
    rating->showRatingDialog(texts);
    EXPECT_FALSE(overlayShown());
    simulation(h.runtime()).online = true;

    rating->useAmazonStore(true);
    // The dialog opens on request even though the conditions are unmet after "later"; below it
    // opens again after a rating.
    rating->showRatingDialog(texts);
    press(SIM_RATE);
    EXPECT_TRUE(rating->didRateCurrentVersion());
    ASSERT_EQ(links->links().size(), 1u);
    // rfind with position 0 can match only at the very start, so this tests the link's prefix.
    EXPECT_EQ(links->links()[0].rfind("amzn:", 0), 0u);

    rating->showRatingDialog(texts);
    press(SIM_NEVER);
    EXPECT_EQ(seen, (std::vector<std::string>{"promptShown", "userDeclinedToRate", "couldNotConnect", "promptShown",
                                              "userDidRate", "promptShown", "userWillNeverRate"}));
}

// "Visit" and "Rate" ask the app's leave gate, whose drawing stands below the services' layer: the
// placeholder steps aside while it asks, comes back when the player stays, and the way is taken
// when the gate lets the player out.
TEST_F(SimulatedAdsTest, WaysOutAskTheAppsLeaveGate) {
    std::function<void()> leave, stay;
    // The gate only stores both answers, letting the test decide later whether the player stays or
    // leaves.
    setLeaveGate(h.runtime(), [&](std::function<void()> l, std::function<void()> s) {
        leave = std::move(l);
        stay = std::move(s);
    });
    auto ads = AdvertExtension::current();
    auto cb = ChartboostClient::current();
    auto rating = RatingExtension::current();
    record(*ads, {AdEvent::LEAVE_APPLICATION});
    record(*cb, {ChartboostEvent::DID_CLICK_INTERSTITIAL, ChartboostEvent::DID_CLICK_MORE_APPS});
    record(*rating, {RatingEvent::USER_DID_RATE});
    rating->create(nullptr, {"Rate", "", "Rate", "Later", "Never"}, 0, 0, 0, 0);
    // Each row opens a placeholder, names the button that leads out of it and the one recorded
    // event expected once the gate lets the player go.
    const struct {
        const char* button;
        std::function<void()> open;
        const char* taken;
    } ways[] = {
        {SIM_VISIT, [&] {
             ads->loadInterstitial("a", "", true);
             h.advance(400);
         }, AdEvent::LEAVE_APPLICATION},
        {SIM_VISIT, [&] {
             cb->cacheInterstitial();
             h.advance(400);
             cb->showInterstitial();
         }, ChartboostEvent::DID_CLICK_INTERSTITIAL},
        {SIM_VISIT, [&] { showSimulatedMoreApps(*cb); }, ChartboostEvent::DID_CLICK_MORE_APPS},
        {SIM_RATE, [&] { rating->showRatingDialog({"Rate", "", "Rate", "Later", "Never"}); }, RatingEvent::USER_DID_RATE},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.taken);
        seen.clear();
        links->clear();
        way.open();
        press(way.button);
        ASSERT_TRUE(stay);
        EXPECT_FALSE(overlayShown());
        EXPECT_TRUE(seen.empty());
        // The slot is emptied before the call and the function runs from a temporary, so a new
        // question to the gate could refill the slot without destroying the running callback.
        std::exchange(stay, nullptr)();
        ASSERT_TRUE(overlayShown());
        // Staying used up the first question, so the button is pressed again to have the gate ask
        // anew.
        press(way.button);
        std::exchange(leave, nullptr)();
        EXPECT_EQ(seen, std::vector<std::string>{way.taken});
        // Some ways leave the app inactive and some open another overlay; both are undone so that
        // the next row starts from an active app and an empty stage.
        if (!h.runtime().application().active()) h.focusBack();
        if (overlayShown()) press(SIM_CLOSE); // the inline store page
    }
}

TEST_F(SimulatedAdsTest, TheRatingPanelShowsTheTextsItIsGiven) {
    auto rating = RatingExtension::current();
    RatingTexts texts{"Like the salon?", "Tell the others", "Yes, rate it", "Maybe later", "No, thanks"};
    rating->create(nullptr, texts, 0, 0, 0, 1);
    rating->showRatingDialog(texts);
    auto overlay = std::dynamic_pointer_cast<DisplayObjectContainer>(view(SIM_OVERLAY));
    ASSERT_TRUE(overlay);
    // Looks at direct children only, so the overlay yields its own text and not a button's
    // caption. A missing button or one without text gives "(no text)", which fails the comparison
    // instead of crashing.
    const auto textIn = [](const std::shared_ptr<DisplayObject>& object) {
        auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(object);
        for (int i = 0; holder && i < holder->numChildren(); ++i)
            if (auto text = std::dynamic_pointer_cast<TextField>(holder->getChildAt(i))) return text->text();
        return std::string("(no text)");
    };
    // Title and message share one field, joined by a line break.
    EXPECT_EQ(textIn(overlay), "Like the salon?\nTell the others");
    EXPECT_EQ(textIn(overlay->getChildByName(SIM_RATE)), "Yes, rate it");
    EXPECT_EQ(textIn(overlay->getChildByName(SIM_LATER)), "Maybe later");
    EXPECT_EQ(textIn(overlay->getChildByName(SIM_NEVER)), "No, thanks");
}

} // namespace
} // namespace rt::ads
