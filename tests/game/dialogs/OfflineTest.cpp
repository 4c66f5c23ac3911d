// The game with the network switched off: nothing is asked of any server, and what needs one is
// not offered.
#include <gtest/gtest.h>

#include "ads/AdMobAsV3.h"
#include "dialogs/PrivacyPolicy.h"
#include "dialogs/PrivacyText.h"
#include "game/shell/DocumentFixture.h"
#include "runtime/io/Http.h"
#include "runtime/platform/ads/Adverts.h"
#include "shell/PrivacyLink.h"
#include "ui/BtnMoreGame.h"
#include "DialogsFixture.h"

namespace game::test {
namespace {

struct OfflineTest : ::testing::Test {
    // A start of the game with the network as given; `storedPolicy` is the page kept by an
    // earlier run ("" for none).
    void start(bool network, const std::string& storedPolicy = "") {
        run = std::make_unique<DialogsRun>(folder);
        http = rt::FakeHttpTransport::install();
        rt::Settings settings;
        settings.set(rt::Settings::NETWORK, network ? "true" : "false");
        settings.set(rt::Settings::SIMULATED_ADVERTS, "true");
        rt::Settings::install(settings);
        if (!storedPolicy.empty()) {
            ASSERT_TRUE(writePrivacyFile(PrivacyPolicy::POLICY_FILE, storedPolicy));
        }
        game = run->h.add(documentClip());
        for (int i = 0; i < 400 && !game->mainClip(); ++i) run->h.tick();
        ASSERT_TRUE(game->mainClip());
        run->h.advance(8000); // past the promotion's gates and the adverts' answers
    }

    StorageFolder folder;
    std::unique_ptr<DialogsRun> run;
    StepRegistry::Scoped steps{recordingSteps()};
    std::shared_ptr<rt::FakeHttpTransport> http;
    std::shared_ptr<GameMain> game;
};

TEST_F(OfflineTest, NothingIsSentAndNoAdvertIsOffered) {
    start(false);
    EXPECT_TRUE(http->requests().empty());
    EXPECT_FALSE(game->adMob->isSupported());
    EXPECT_FALSE(game->ratePrompt);
    EXPECT_FALSE(game->chartBoost);
    game->btnLinkHandler(); // the more-games panel, if asked for all the same
    run->h.advance(2000);
    EXPECT_TRUE(http->requests().empty());
}

TEST_F(OfflineTest, WhatNeedsTheNetworkIsHidden) {
    const struct {
        bool network;
        const char* storedPolicy;
        bool moreGames, privacyLink;
    } cases[] = {
        {true, "", true, true},                  // the page arrives later
        {false, "", false, false},               // nothing to show
        {false, "<p>Kept from before</p>", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.network ? "online" : "offline") + ", stored page \"" + c.storedPolicy + "\"");
        game.reset();
        run.reset();
        start(c.network, c.storedPolicy);
        EXPECT_EQ(clip<BtnMoreGame>()->visible(), c.moreGames);
        EXPECT_EQ(clip<PrivacyLink>()->visible(), c.privacyLink);
        EXPECT_EQ(http->requests().empty(), !c.network);
    }
}

} // namespace
} // namespace game::test
