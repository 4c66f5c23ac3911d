/*
 * Builds sample list answers for the more-games panel and a running world to try them in: a
 * started runtime, the panel's art and a fake HTTP transport. A test makes an answer with the free
 * functions, constructs a GameStart over a temporary folder, has the icons served, and only then
 * creates the app. The icon address ties the parts together: it goes into each game, is answered
 * by the transport and is recognised again when requests are counted. Clicks and dismissals
 * collect in GameStart itself.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "corvane/Answers.h"
#include "corvane/Corvane.h"
#include "corvane/moregames/MoreGamesApp.h"
#include "runtime/assets/AssetFiles.h"
#include "runtime/assets/Library.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/io/Http.h"
#include "runtime/io/TempDir.h"
#include "runtime/render/Bitmap.h"
#include "runtime/testing/Harness.h"
#include "corvane/support/CorvaneFixture.h"

namespace paneltest {

inline const std::string KEY_A = "0123456789abcdef0123456789abcdef";
inline const std::string KEY_B = "fedcba9876543210fedcba9876543210";

inline std::string iconUrl(int campaign, int game) {
    return "http://img.test/icons/" + std::to_string(campaign) + "_" + std::to_string(game) + ".png";
}

inline std::string pngBytes(uint32_t colour = 0xFFFF8800, int size = 32) {
    rt::BitmapData picture(size, size, true, colour);
    return rt::encodePNG(picture);
}

// The title and the icon address use both numbers but the store address only the id, so game(1, 2)
// and game(3, 2) have different icons and the same market_url.
inline corvane::ListGame game(int campaign, int id, std::string stamp = "20-01-01", int featured = 0) {
    corvane::ListGame g;
    g.campaign_id = campaign;
    g.id_game = id;
    g.title = "Game " + std::to_string(campaign) + "_" + std::to_string(id);
    g.icon_url = iconUrl(campaign, id);
    g.icon_last_update = std::move(stamp);
    g.market_url = "https://store.test/app/" + std::to_string(id);
    g.featured = featured;
    return g;
}

inline corvane::ListAnswer list(std::vector<corvane::ListGame> games) {
    corvane::ListAnswer answer;
    // Read the size before the vector is moved from on the next line.
    answer.total = static_cast<int>(games.size());
    answer.games = std::move(games);
    return answer;
}

// Games 1_1 .. 1_n.
inline corvane::ListAnswer games(int n) {
    std::vector<corvane::ListGame> all;
    for (int i = 1; i <= n; ++i) all.push_back(game(1, i));
    return list(std::move(all));
}

// One start of a game: a fresh runtime on the shared folder, the panel's art, scripted HTTP.
struct GameStart {
    explicit GameStart(const rt::testing::TempDir& dir, rt::RuntimeOptions options = {}) : h(corvane::testing::withShippedAssets(options)) {
        dir.useForStorage();
        auto manifest = rt::readAssetFile("library/corvane-panel.yaml");
        // ASSERT macros cannot be used in a constructor, so a missing manifest is recorded as a
        // failure and the set-up goes on with an empty text.
        EXPECT_TRUE(manifest);
        rt::Library::install(rt::Library::fromText({{"corvane-panel.yaml", manifest.value_or("")}},
                                                   (rt::assetsDirectory() / "art").string()));
        http = rt::FakeHttpTransport::install();
        // The listener holds a reference to a member, so it must not fire after this GameStart is
        // gone.
        auto counter = [](const char* type, int& n) {
            corvane::Corvane::DISPACHER().addEventListener(type, rt::Listener::function(type, [&n](rt::Event&) { ++n; }));
        };
        counter(corvane::Corvane::MOREAPPS_DISMISSED, dismissed);
    }

    // The callback captures this, so the app must not outlive the GameStart; clicks from several
    // apps end up in the one list.
    std::unique_ptr<corvane::MoreGamesApp> app(const std::string& key = KEY_A) {
        return std::make_unique<corvane::MoreGamesApp>(key, [this](const corvane::ListGame& g) { clicks.push_back(g); });
    }

    // Serves every icon of the answer.
    void serveIcons(const corvane::ListAnswer& answer) {
        for (const auto& g : answer.games) http->answer(g.icon_url, 200, pngBytes());
    }

    // Scans the whole request record, so an icon fetched twice counts as 2.
    size_t iconRequests() const {
        size_t n = 0;
        for (const auto& r : http->requests())
            if (r.url.find("img.test/icons/") != std::string::npos) ++n;
        return n;
    }

    rt::testing::Harness h;
    std::shared_ptr<rt::FakeHttpTransport> http;
    std::vector<corvane::ListGame> clicks;
    int dismissed = 0;
};

} // namespace paneltest
