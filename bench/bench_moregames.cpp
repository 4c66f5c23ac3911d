// The more-games panel: fitting a label, and opening the panel with its 23 labels re-fitted.
#include <benchmark/benchmark.h>

#include "corvane/localization/LocCORVANE.h"
#include "corvane/moregames/MoreGamesApp.h"
#include "runtime/assets/AssetFiles.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Stage.h"
#include "runtime/io/SharedObject.h"
#include "runtime/testing/Harness.h"
#include "runtime/text/TextField.h"

// Times the panel's text work at two sizes: one long title fitted into a 200 x 60 field, and a
// whole panel shown and hidden on the harness's stage. Setup stays outside both loops, so loading
// the manifest and building the app are not timed.
static void BM_WriteInArea(benchmark::State& state) {
    rt::testing::Harness h;
    auto loc = corvane::LocCORVANE::INS();
    auto field = std::make_shared<rt::TextField>();
    field->setWidth(200);
    field->setHeight(60);
    for (auto _ : state) {
        // Each pass starts again from size 40, so a size left by the last fit cannot shorten this
        // one.
        field->setSize(40);
        loc->writeInArea(field, "a title of a game that is long", 2, 40, false, false);
    }
}
BENCHMARK(BM_WriteInArea)->Unit(benchmark::kMicrosecond);

static void BM_ShowPanel(benchmark::State& state) {
    rt::testing::Harness h;
    auto manifest = rt::readAssetFile("library/corvane-panel.yaml");
    rt::Library::install(rt::Library::fromText({{"corvane-panel.yaml", manifest.value_or("")}},
                                               (rt::assetsDirectory() / "art").string()));
    corvane::MoreGamesApp app("0123456789abcdef0123456789abcdef", nullptr);
    for (auto _ : state) {
        app.show(h.stagePtr());
        // Hiding is timed too; it lets the next pass open the panel afresh.
        app.hide();
    }
}
BENCHMARK(BM_ShowPanel)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
