// The rating prompt and the store this build is for.
#include <gtest/gtest.h>

#include "ads/Market.h"
#include "ads/RatePrompt.h"
#include "game/ads/AdvertFixture.h"
#include "runtime/io/Navigate.h"
#include "runtime/io/TempDir.h"
#include "runtime/platform/ApplicationDescriptor.h"
#include "runtime/platform/Capabilities.h"

namespace game {
namespace {

// The content text is pasted into the XML as it stands, so it must hold no markup characters, and
// the result is dereferenced at once, so the whole has to parse. The namespace is needed for the
// elements to count as the descriptor's own.
rt::ApplicationDescriptor descriptorWithContent(const std::string& content) {
    return *rt::ApplicationDescriptor::parse(std::string("<application xmlns=\"") + rt::ApplicationDescriptor::NAMESPACE +
                                             "\"><initialWindow><content>" + content +
                                             "</content></initialWindow></application>");
}

// The manufacturer decides first: iOS gives APPSTORE even with amazon in the file name. On Android
// the name is searched without regard to case, and amazon wins over samsung, so
// samsung-amazon.main gives AMAZON. With neither word the answer is PLAYSTORE.
TEST(MarketTest, StoreFromTheContentFileName) {
    struct Case {
        const char *manufacturer, *content, *store;
    } cases[] = {
        {"Android", "PuppySalon.main", Market::PLAYSTORE},
        {"Android", "PuppySalon-Samsung.main", Market::SAMSUNG},
        {"Android", "PUPPYSALON_AMAZON.main", Market::AMAZON},
        {"Android", "samsung-amazon.main", Market::AMAZON},
        {"iOS", "PuppySalon-amazon.main", Market::APPSTORE},
        {"Linux", "", Market::PLAYSTORE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Market(descriptorWithContent(c.content), c.manufacturer).getCurrentMarket(), c.store)
            << c.manufacturer << " " << c.content;
    // Elements of another namespace are not the descriptor's.
    auto foreign = rt::ApplicationDescriptor::parse(std::string("<application xmlns=\"") +
                                                    rt::ApplicationDescriptor::NAMESPACE +
                                                    "\" xmlns:o=\"urn:other\"><o:initialWindow><o:content>amazon</o:content>"
                                                    "</o:initialWindow></application>");
    // Had the prefixed content been read, its text amazon would have given AMAZON; PLAYSTORE shows
    // that it was passed over.
    EXPECT_EQ(Market(*foreign, "Android").getCurrentMarket(), Market::PLAYSTORE);
}

TEST(MarketTest, ReadOnceFromTheBuildsDescriptor) {
    rt::testing::Harness h;
    auto market = Market::current();
    EXPECT_EQ(market->getCurrentMarket(), Market::PLAYSTORE); // the desktop build
    EXPECT_TRUE(h.logContains("there marketplaystore"));
    rt::ApplicationDescriptor::install(h.runtime(), descriptorWithContent("amazon.main"));
    // The store is settled by the first call to current(). A descriptor installed later changes
    // neither the shared object nor its answer, so a build's descriptor must be in place before
    // anything asks.
    EXPECT_EQ(Market::current(), market);
    EXPECT_EQ(Market::current()->getCurrentMarket(), Market::PLAYSTORE);
}

class RatePromptTest : public ::testing::Test {
protected:
    // links is made from h.runtime() in the initialiser list, which works only while h is declared
    // before it. Storage is redirected before a test creates its prompt, so launch counts start
    // from nothing.
    RatePromptTest() : links(rt::installRecordingLinkOpener(h.runtime())) {
        storage.useForStorage();
        rt::ads::installAdServices(h.runtime(), true);
    }
    // Declared first so that it is destroyed last, after the harness that runs on top of it.
    rt::testing::TempDir storage;
    rt::testing::Harness h;
    std::shared_ptr<rt::RecordingLinkOpener> links;
};

TEST_F(RatePromptTest, StoreSwitchesFollowTheBuildAndThePlatform) {
    const auto amazon = rt::ApplicationDescriptor::load(std::filesystem::path(PUPPY_SOURCE_DIR) /
                                                        "tests/game/ads/amazon-application.xml");
    ASSERT_TRUE(amazon);
    struct Case {
        const char* manufacturer;
        bool amazonBuild;
        bool inlineView; // the shell switches it on off Android
        const char* link; // "" when the store page shows inside the app
    } cases[] = {{"Android", false, false, "market://"}, {"Android", true, false, "amzn://"}, {"Linux", false, true, ""}};
    for (const auto& c : cases) {
        // Harness, storage and link recorder are new for each row and stand in for the fixture's
        // own, so a link or a count from one row cannot satisfy the next.
        rt::testing::Harness run;
        rt::testing::TempDir own;
        own.useForStorage();
        auto recorded = rt::installRecordingLinkOpener(run.runtime());
        rt::ads::installAdServices(run.runtime(), true);
        rt::Capabilities::current().manufacturer = c.manufacturer;
        if (c.amazonBuild) rt::ApplicationDescriptor::install(run.runtime(), *amazon);
        auto prompt = RatePrompt::create(c.manufacturer == std::string("Android") ? std::nullopt : std::optional<std::string>(""));
        if (c.inlineView) prompt->enableInlineStoreView();
        prompt->goToRatingPage();
        SCOPED_TRACE(c.link);
        if (*c.link) {
            ASSERT_EQ(recorded->links().size(), 1u);
            // rfind with position 0 can match only at the very start, so this checks the link's
            // scheme and leaves the rest of the address free.
            EXPECT_EQ(recorded->links()[0].rfind(c.link, 0), 0u) << recorded->links()[0];
        } else {
            EXPECT_TRUE(recorded->links().empty());
            // With no link sent out, the simulated close button is the sign that the store page
            // opened inside the app.
            EXPECT_TRUE(test::simButton(run, rt::ads::SIM_CLOSE));
            EXPECT_TRUE(run.logContains("[RatePrompt] Will use inline store view."));
        }
    }
}

TEST_F(RatePromptTest, LaunchesAreCountedOnEveryReturnToTheApp) {
    // Creating the prompt counts as launch 1. The first return makes 2, still short of the 3 at
    // the head of the list, and the second return makes 3, which meets the condition.
    auto prompt = RatePrompt::create(std::nullopt, "T", "M", "R", "L", "N", {3, 0, 0, 1});
    EXPECT_FALSE(prompt->areRatingConditionsMet()); // one launch of three
    h.focusLost();
    h.focusBack();
    EXPECT_FALSE(prompt->areRatingConditionsMet());
    h.focusLost();
    h.focusBack();
    EXPECT_TRUE(prompt->areRatingConditionsMet());
}

TEST_F(RatePromptTest, TheFiveOutcomesAreLogged) {
    auto prompt = RatePrompt::create();
    struct Case {
        const char* button; // "" for a prompt that cannot be shown
        const char* line;
    } cases[] = {{rt::ads::SIM_LATER, "[RatePrompt] user declined to rate."},
                 {rt::ads::SIM_NEVER, "[RatePrompt] user will never rate!"},
                 {rt::ads::SIM_RATE, "[RatePrompt] User did rate!"},
                 {"", "[RatePrompt] Prompt could not be shown (internet connection?)"}};
    for (const auto& c : cases) {
        h.clearLog();
        // An empty button name means offline, which is how the last row gets a prompt that cannot
        // be shown.
        rt::ads::simulation(h.runtime()).online = *c.button != 0;
        // One prompt serves all rows: asked for directly, the dialog opens again even after the
        // user chose never in the row before.
        prompt->showRatingDialog();
        EXPECT_TRUE(h.logContains("[RatePrompt] Showing dialog..."));
        if (*c.button) {
            EXPECT_TRUE(h.logContains("[RatePrompt] Prompt is showing"));
            ASSERT_TRUE(test::tapSimButton(h, c.button)) << c.button;
        }
        EXPECT_TRUE(h.logContains(c.line)) << c.line;
        // The dialog must be gone before the next row starts, or its buttons could be mistaken for
        // those of the new one.
        EXPECT_FALSE(test::simButton(h, rt::ads::SIM_RATE));
    }
    EXPECT_TRUE(prompt->didRateCurrentVersion());
    ASSERT_EQ(links->links().size(), 1u); // "rate" opened the store
}

TEST_F(RatePromptTest, WithoutTheExtensionItStaysInert) {
    // Replaces the working services of the fixture, and must come before create, which is where
    // the missing support is noticed and logged.
    rt::ads::installAdServices(h.runtime(), false);
    auto prompt = RatePrompt::create();
    ASSERT_EQ(h.log().size(), 1u);
    EXPECT_EQ(h.log()[0], "[RatePrompt] rating prompt is not supported on this platform");
    prompt->showRatingDialog();
    prompt->incrementEventCounter();
    prompt->enableInlineStoreView();
    EXPECT_FALSE(prompt->areRatingConditionsMet());
    EXPECT_FALSE(prompt->didRateCurrentVersion());
    // Still the one line from creation: the calls above are accepted but neither log nor change
    // what the prompt answers.
    EXPECT_EQ(h.log().size(), 1u);
}

} // namespace
} // namespace game
