// Start-up cost: loading the symbol library (every manifest and SVG) and drawing the first frame
// of each of the sixteen main-clip scenes into a 1024 x 768 surface, from a cold start each time.
// The target is under a second for all of it together.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

#include "SourceTree.h"

#include "runtime/assets/Library.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Stage.h"
#include "runtime/render/Renderer.h"
#include "runtime/testing/Harness.h"

namespace {

void BM_LoadAndDrawSixteenScenes(benchmark::State& state) {
    const std::string assets = bench::assetsDir();
    rt::LibraryOptions options;
    options.strictClasses = false; // art only: no scene logic runs here
    for (auto _ : state) {
        rt::testing::Harness harness(bench::sourceTreeOptions());
        auto library = rt::Library::load(assets + "/library", assets + "/art", options);
        rt::Library::install(library);
        rt::SurfacePtr target{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768)};
        cairo_t* cr = cairo_create(target.get());
        for (int frame = 1; frame <= 16; ++frame) {
            auto main = rt::Library::createAs<rt::MovieClip>("Main");
            main->gotoAndStop(frame);
            main->setX(512);
            main->setY(300);
            harness.add(main);
            rt::Renderer(cr).drawStage(harness.stage());
            harness.stage().removeChild(main);
        }
        cairo_surface_flush(target.get());
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target.get()));
        cairo_destroy(cr);
    }
}

} // namespace

BENCHMARK(BM_LoadAndDrawSixteenScenes)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
