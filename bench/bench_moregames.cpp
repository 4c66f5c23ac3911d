// The more-games panel: fitting a label, and opening the panel on a list of games (its labels
// fitted and the first frame drawn).
#include <benchmark/benchmark.h>

#include "SourceTree.h"

#include "corvane/Answers.h"
#include "corvane/localization/LocCORVANE.h"
#include "corvane/moregames/MoreGamesApp.h"
#include "runtime/assets/AssetFiles.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Stage.h"
#include "runtime/io/SharedObject.h"
#include "runtime/render/Renderer.h"
#include "runtime/testing/Harness.h"
#include "runtime/text/TextField.h"

namespace {

// Both cases build a harness from the source tree's options and do their setup before the timed
// loop. The fitting case keeps one field and refits the same text on each pass. The panel case
// installs the skin library, builds the app, hands it a made-up list, then shows, renders and
// hides it on each pass.
const bench::PrivateDir privateDir; // the panel's cache writes into private storage

// Ids run from 1 to count, so gamesList(12) gives icon1.png to icon12.png under one campaign, and
// total equals the number of entries. A count of 0 gives an empty list.
corvane::ListAnswer gamesList(int count) {
    corvane::ListAnswer list;
    list.total = count;
    for (int i = 1; i <= count; ++i) {
        corvane::ListGame game;
        game.campaign_id = 1;
        game.id_game = i;
        game.title = "A game of puppies number " + std::to_string(i);
        game.icon_url = "icon" + std::to_string(i) + ".png";
        game.icon_last_update = "2026-01-01";
        game.market_url = "https://example.invalid/" + std::to_string(i);
        list.games.push_back(game);
    }
    return list;
}

void BM_WriteInArea(benchmark::State& state) {
    rt::testing::Harness h{bench::sourceTreeOptions()};
    auto loc = corvane::LocCORVANE::current();
    auto field = std::make_shared<rt::TextField>();
    field->setWidth(200);
    field->setHeight(60);
    for (auto _ : state) {
        // The field is reused, so its size is put back to 40 to start each pass from the same
        // state.
        field->setSize(40);
        loc->writeInArea(field, "a title of a game that is long", 2, 40, false, false);
    }
}
BENCHMARK(BM_WriteInArea)->Unit(benchmark::kMicrosecond);

// Each opening: the panel shown on twelve games and its first frame drawn, then closed.
void BM_ShowPanel(benchmark::State& state) {
    rt::testing::Harness h{bench::sourceTreeOptions()};
    auto manifest = rt::readAssetFile("library/corvane-panel.yaml");
    // A manifest that can't be read becomes empty text here.
    rt::Library::install(rt::Library::fromText({{"corvane-panel.yaml", manifest.value_or("")}},
                                               (rt::assetsDirectory() / "art").string()));
    corvane::MoreGamesApp app("0123456789abcdef0123456789abcdef", nullptr);
    app.newGamesListFromServer(gamesList(12));
    // SkipWithError only marks the run as failed, so the return is needed to keep the loop from
    // running.
    if (!app.view() || !app.hasGames()) {
        state.SkipWithError("the panel has no skin or no games");
        return;
    }
    for (auto _ : state) {
        app.show(h.stagePtr());
        auto surface = rt::renderToSurface(h.stage());
        benchmark::DoNotOptimize(surface.get());
        // Hiding is inside the timed loop, so its cost counts too.
        app.hide();
    }
    state.counters["games"] = static_cast<double>(app.viewList().size());
}
BENCHMARK(BM_ShowPanel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
