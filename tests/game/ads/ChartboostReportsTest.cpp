// The Chartboost client's reports: log line and effect of each.
#include <gtest/gtest.h>

#include "ads/ChartboostReports.h"
#include "game/ads/AdvertFixture.h"

namespace game {
namespace {

using rt::ads::ChartboostEvent;

// Records the sound gate's calls.
struct Document : IDocumentClip {
    void activateSound(bool on) override { sound.push_back(on); }
    void btnLinkHandler() override {}
    // One entry per call, in order: false silences, true gives the sound back. A repeated request
    // therefore shows up as a second entry and does not merge with the first.
    std::vector<bool> sound;
};

class ChartboostTest : public ::testing::Test {
protected:
    // The services go into the harness runtime before anything asks for a client. The flag says
    // whether the ad extension runs here; the last test passes false.
    ChartboostTest() {
        rt::ads::installAdServices(h.runtime(), true);
        reports = std::make_shared<ChartboostReports>(document);
    }
    // start only hands the client over; advance(500) lets the initialisation finish. A report sent
    // before that has no effect, as the last test shows, so tests of the effects begin here.
    void startAndInitialise() {
        client = rt::ads::ChartboostClient::current();
        reports->start(client);
        h.advance(500);
    }
    void report(const char* type) { client->dispatchEvent(ChartboostEvent(type)); }

    rt::testing::Harness h;
    Document document;
    // Members are destroyed in reverse order, so the fixture lets go of client and reports before
    // the document and the harness they work with.
    std::shared_ptr<ChartboostReports> reports;
    std::shared_ptr<rt::ads::ChartboostClient> client;
};

TEST_F(ChartboostTest, EachReportLogsItsLineAndDoesItsPart) {
    startAndInitialise();
    ASSERT_EQ(document.chartBoost, client);
    EXPECT_TRUE(h.logContains("Chartboost initialized"));
    h.advance(500);
    EXPECT_TRUE(client->hasInterstitial()); // cached for the default location at once
    EXPECT_TRUE(h.logContains("[ChartBoost] Interstitial cached"));

    // Each row pairs a starting state with the expected result. A dismissed interstitial clears
    // the interstitial mark but leaves the mute on and makes no sound call; the close, from the
    // same muted start, is what records {true}. Without a mute there is nothing to restore, so the
    // close then records {}.
    struct Case {
        const char* report;
        const char* line;
        bool mutedBefore;       // chartboostMuteSound as the report comes
        bool interstitialAfter; // chartBoostInterstitial, set before the report
        bool mutedAfter;
        std::vector<bool> sound;
    } cases[] = {
        {ChartboostEvent::DID_DISMISS_INTERSTITIAL, "[ChartBoost] dismissed interstitial", true, false, true, {}},
        {ChartboostEvent::DID_CLOSE_INTERSTITIAL, "[ChartBoost] closed interstitial", true, false, false, {true}},
        {ChartboostEvent::DID_CLOSE_INTERSTITIAL, "[ChartBoost] closed interstitial", false, false, false, {}},
        {ChartboostEvent::DID_CLICK_INTERSTITIAL, "[ChartBoost] clicked interstitial", false, true, true, {false}},
        {ChartboostEvent::DID_FAIL_TO_LOAD_INTERSTITIAL, "[ChartBoost] failed interstitial", false, false, false, {}},
        {ChartboostEvent::DID_CACHE_INTERSTITIAL, "[ChartBoost] Interstitial cached", true, true, true, {}},
        {ChartboostEvent::DID_CLOSE_MORE_APPS, "[ChartBoost] closed more apps", true, false, false, {true}},
        {ChartboostEvent::DID_DISMISS_MORE_APPS, "[ChartBoost] dismissed more apps", true, false, false, {true}},
        {ChartboostEvent::DID_DISMISS_MORE_APPS, "[ChartBoost] dismissed more apps", false, false, false, {}},
        {ChartboostEvent::DID_CLICK_MORE_APPS, "[ChartBoost] app listing clicked on more apps", false, true, true, {false}},
        {ChartboostEvent::DID_FAIL_TO_LOAD_MORE_APPS, "[ChartBoost] failed more apps", false, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // All rows share one document, so the state left by the row before is dropped first and
        // then rebuilt from this row's columns.
        document.forgetOutsideView();
        if (c.mutedBefore) document.muteForOutsideView();
        document.markOutsideView();
        // Cleared after the set-up, so that only calls made by the report itself are compared.
        document.sound.clear();
        h.clearLog();
        report(c.report);
        // The whole log is compared, so an additional line fails as surely as a missing one.
        EXPECT_EQ(h.log(), std::vector<std::string>{c.line});
        EXPECT_EQ(document.chartBoostInterstitial(), c.interstitialAfter);
        EXPECT_EQ(document.chartboostMuteSound(), c.mutedAfter);
        EXPECT_EQ(document.sound, c.sound);
    }
}

TEST_F(ChartboostTest, AClickedInterstitialGivesTheSoundBackOnceOnReturn) {
    startAndInitialise();
    report(ChartboostEvent::DID_CLICK_INTERSTITIAL);
    report(ChartboostEvent::DID_CLICK_INTERSTITIAL); // a second click adds no second wait
    h.focusLost();
    h.focusBack();
    // Each click silences at once, giving false twice, but the two clicks share one wait, so the
    // return adds a single true.
    EXPECT_EQ(document.sound, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(document.chartboostMuteSound());
    h.focusLost();
    h.focusBack();
    // The wait is used up by the first return; a second one leaves the three entries as they were.
    EXPECT_EQ(document.sound.size(), 3u);

    // A listing clicked on the more-apps page waits for no return: its page's close restores.
    document.sound.clear();
    report(ChartboostEvent::DID_CLICK_MORE_APPS);
    h.focusLost();
    h.focusBack();
    EXPECT_EQ(document.sound, std::vector<bool>{false});
    report(ChartboostEvent::DID_DISMISS_MORE_APPS);
    EXPECT_EQ(document.sound, (std::vector<bool>{false, true}));
}

TEST_F(ChartboostTest, NothingJoinsBeforeTheClientIsInitialisedNorWhereItDoesNotRun) {
    client = rt::ads::ChartboostClient::current();
    reports->start(client);
    // Sent without advancing the clock after start, so the client is still uninitialised and the
    // click must leave document and log untouched.
    report(ChartboostEvent::DID_CLICK_INTERSTITIAL);
    EXPECT_FALSE(document.chartBoost);
    EXPECT_TRUE(document.sound.empty());
    EXPECT_TRUE(h.log().empty());

    rt::testing::Harness desktop;
    rt::ads::installAdServices(desktop.runtime(), false);
    Document other;
    auto elsewhere = std::make_shared<ChartboostReports>(other);
    elsewhere->start(rt::ads::ChartboostClient::current());
    // Four times the advance that is enough where the extension runs, so the empty log cannot be
    // put down to a late start.
    desktop.advance(2000);
    EXPECT_FALSE(other.chartBoost);
    EXPECT_TRUE(desktop.log().empty());
}

} // namespace
} // namespace game
