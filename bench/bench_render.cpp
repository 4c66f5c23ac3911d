// A busy stage: 300 cached SVG drawings at varying scale, rotation and alpha, plus 20 text
// fields, drawn by the renderer; and the same cached rasters drawn straight with Cairo, for the
// renderer's overhead. Prints the median frame time of each and their ratio.
// The stage held still is the common case (the renderer blits drawings baked at their
// transforms); the "Moving" pair turns every drawing a little each frame, so nothing is baked
// exactly: the renderer blits rasters of rotation steps, made as the drawings turn.
// BENCH_ART_MB sets the art cache's bound (MB); BENCH_SNAPSHOTS=DIR keeps the last moving frame.
// --verify compares a turning frame with the exact picture instead of timing.
// memMs is the frame's time getting and giving back rasters' pixel memory. "Backdrops" changes
// scenes whose large art is made ahead on the prefetch thread, with that memory reused and without.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "runtime/core/Sprite.h"
#include "BusyArt.h"
#include "PixelsApart.h"

#include "runtime/core/Stage.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/RasterMemory.h"
#include "runtime/render/Renderer.h"
#include "runtime/testing/Harness.h"
#if __has_include("runtime/text/TextField.h")
#include "runtime/text/TextField.h"
#define HAVE_TEXT 1
#endif

namespace {

struct Placed {
    double x, y, scale, rotation, alpha;
};

std::vector<Placed> layout() {
    std::vector<Placed> out;
    for (int i = 0; i < 300; ++i)
        out.push_back({std::fmod(i * 97.0, 1024), std::fmod(i * 53.0, 768), 0.6 + (i % 7) * 0.15, (i * 37) % 360 - 180.0,
                       i % 3 == 0 ? 0.6 : 1.0});
    return out;
}

struct Fixture {
    rt::testing::Harness harness;
    std::shared_ptr<const rt::SvgDocument> art = rt::SvgDocument::fromData(bench::kBusyArt, "bench art");
    rt::SurfacePtr target{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768)};
    std::vector<Placed> placed = layout();

    Fixture() {
        if (const char* mb = std::getenv("BENCH_ART_MB")) rt::ArtCache::current().setByteBudget(size_t(std::atoi(mb)) << 20);
        auto& stage = harness.stage();
        for (const auto& p : placed) {
            auto d = std::make_shared<rt::Drawing>(art);
            d->setX(p.x);
            d->setY(p.y);
            d->setScaleX(p.scale);
            d->setScaleY(p.scale);
            d->setRotation(p.rotation);
            d->setAlpha(p.alpha);
            stage.addChild(d);
        }
        const int texts = std::getenv("BENCH_NO_TEXT") ? 0 : 20;
        for (int i = 0; i < texts; ++i) {
#ifdef HAVE_TEXT
            auto t = std::make_shared<rt::TextField>();
            t->setWidth(200);
            t->setHeight(40);
            t->setText("Score " + std::to_string(i * 100));
#else
            auto t = std::make_shared<rt::Shape>();
            t->graphics().beginFill(0x336699);
            t->graphics().drawRoundRect(0, 0, 200, 40, 12);
#endif
            t->setX(20 + (i % 4) * 250);
            t->setY(20 + (i / 4) * 140);
            stage.addChild(t);
        }
        // Steady state: a few frames bake the still drawings (a bounded number per frame).
        cairo_t* cr = cairo_create(target.get());
        for (int frame = 0; frame < 8; ++frame) rt::Renderer(cr).drawStage(stage);
        cairo_destroy(cr);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_RendererStage(benchmark::State& state) {
    auto& f = fixture();
    cairo_t* cr = cairo_create(f.target.get());
    for (auto _ : state) {
        rt::Renderer(cr).drawStage(f.harness.stage());
        cairo_surface_flush(f.target.get());
    }
    state.counters["artMB"] = rt::ArtCache::current().bytes() / double(1 << 20);
    cairo_destroy(cr);
}

// What the stage holds above the drawings, painted where it stands.
void paintAboveTheDrawings(Fixture& f, cairo_t* cr) {
    auto& stage = f.harness.stage();
    for (int i = static_cast<int>(f.placed.size()); i < stage.numChildren(); ++i) {
        auto t = stage.getChildAt(i);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_translate(cr, t->x(), t->y());
        t->paintContent(cr, 1);
        cairo_restore(cr);
    }
}

// The floor: the same rasters from the same cache, painted with hand-made matrices, and the same
// text fields drawn by their own paint code.
void drawDirect(Fixture& f, cairo_t* cr, double turn) {
    cairo_identity_matrix(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const auto& p : f.placed) {
        const rt::Raster* r = rt::ArtCache::current().raster(*f.art, "", p.scale);
        cairo_identity_matrix(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_rotate(cr, (p.rotation + turn) * M_PI / 180);
        cairo_scale(cr, p.scale, p.scale);
        cairo_translate(cr, r->origin.x, r->origin.y);
        cairo_scale(cr, 1 / r->scale, 1 / r->scale);
        cairo_set_source_surface(cr, r->surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        if (p.alpha < 1)
            cairo_paint_with_alpha(cr, p.alpha);
        else
            cairo_paint(cr);
    }
    paintAboveTheDrawings(f, cr);
    cairo_surface_flush(f.target.get());
}

void BM_DirectCairo(benchmark::State& state) {
    auto& f = fixture();
    cairo_t* cr = cairo_create(f.target.get());
    for (auto _ : state) drawDirect(f, cr, 0);
    cairo_destroy(cr);
}

// Every drawing a little further round each frame; the baseline resamples every one.
void turnDrawings(Fixture& f, double turn) {
    for (size_t i = 0; i < f.placed.size(); ++i) f.harness.stage().getChildAt(int(i))->setRotation(f.placed[i].rotation + turn);
}

// With BENCH_SNAPSHOTS=DIR, the last moving frame and the baseline's picture of it, to compare.
void writeSnapshot(Fixture& f, const char* name) {
    const char* dir = std::getenv("BENCH_SNAPSHOTS");
    if (dir) cairo_surface_write_to_png(f.target.get(), (std::string(dir) + "/" + name).c_str());
}

void BM_RendererMoving(benchmark::State& state) {
    auto& f = fixture();
    cairo_t* cr = cairo_create(f.target.get());
    double turn = 0;
    const double memoryMs = rt::RasterMemory::msOnThisThread();
    for (auto _ : state) {
        turnDrawings(f, turn += 0.7);
        rt::Renderer(cr).drawStage(f.harness.stage());
        cairo_surface_flush(f.target.get());
    }
    state.counters["memMs"] = (rt::RasterMemory::msOnThisThread() - memoryMs) / double(state.iterations());
    writeSnapshot(f, "moving-renderer.png");
    drawDirect(f, cr, turn);
    writeSnapshot(f, "moving-direct.png");
    turnDrawings(f, 0);
    state.counters["artMB"] = rt::ArtCache::current().bytes() / double(1 << 20);
    cairo_destroy(cr);
}

// Scenes' backdrops made ahead on the prefetch thread and dropped once their scene has ended, as
// in the window (two 3 MB rasters each, a scene change per iteration). The time is the frames'
// thread's getting and giving back pixel memory, with and without reusing the dropped ones'.
void backdropsAhead(benchmark::State& state, bool reuse) {
    rt::RasterMemory::setRecycling(reuse);
    rt::testing::Harness harness;
    const std::string path = (std::filesystem::temp_directory_path() / "bench-backdrop.svg").string();
    std::ofstream(path) << bench::kBusyArt;
    auto& cache = rt::ArtCache::current();
    const double scale = 12;
    cache.setStageScale(scale, scale);
    cache.prefetchFiles(true);
    std::vector<std::shared_ptr<const rt::SvgDocument>> shown(2);
    size_t scene = 0;
    for (auto _ : state) {
        const double before = rt::RasterMemory::msOnThisThread();
        shown[scene++ % shown.size()] = rt::SvgDocument::load(path); // the scene before last ends
        cache.prepare({{shown[(scene - 1) % shown.size()], ""}});
        cache.waitForPrefetch();
        cache.beginFrame(scale, scale);
        state.SetIterationTime((rt::RasterMemory::msOnThisThread() - before) / 1e3);
    }
    cache.prefetchFiles(false);
    std::filesystem::remove(path);
    rt::RasterMemory::setRecycling(true);
}
void BM_BackdropsAhead(benchmark::State& state) { backdropsAhead(state, true); }
void BM_BackdropsAheadNoReuse(benchmark::State& state) { backdropsAhead(state, false); }

// The moving stage drawn exactly: every drawing rendered from its file at its own transform.
void drawExact(Fixture& f, cairo_t* cr, double turn) {
    cairo_identity_matrix(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const auto& p : f.placed) {
        cairo_identity_matrix(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_rotate(cr, (p.rotation + turn) * M_PI / 180);
        cairo_scale(cr, p.scale, p.scale);
        cairo_push_group(cr);
        f.art->render(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, p.alpha);
    }
    paintAboveTheDrawings(f, cr);
    cairo_surface_flush(cairo_get_target(cr));
}

// --verify: turning frames as the moving case draws them, the last one compared with the exact
// picture, beside the baseline's (the bucket rasters resampled).
void verifyMoving() {
    auto& f = fixture();
    cairo_t* cr = cairo_create(f.target.get());
    double turn = 0;
    for (int frame = 0; frame < 200; ++frame) {
        turnDrawings(f, turn += 0.7);
        rt::Renderer(cr).drawStage(f.harness.stage());
    }
    cairo_surface_flush(f.target.get());
    rt::SurfacePtr exact(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768));
    rt::SurfacePtr direct(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768));
    cairo_t* exactCr = cairo_create(exact.get());
    drawExact(f, exactCr, turn);
    cairo_destroy(exactCr);
    cairo_t* directCr = cairo_create(direct.get());
    drawDirect(f, directCr, turn);
    cairo_destroy(directCr);
    const auto [renderer, rendererWorst] = bench::pixelsApart(f.target.get(), exact.get(), 48);
    const auto [baseline, baselineWorst] = bench::pixelsApart(direct.get(), exact.get(), 48);
    std::printf("moving frame against the exact picture: renderer %d pixels apart (farthest %d), direct Cairo %d "
                "(farthest %d)\n",
                renderer, rendererWorst, baseline, baselineWorst);
    if (const char* dir = std::getenv("BENCH_SNAPSHOTS")) cairo_surface_write_to_png(exact.get(), (std::string(dir) + "/moving-exact.png").c_str());
    turnDrawings(f, 0);
    cairo_destroy(cr);
}

void BM_DirectCairoMoving(benchmark::State& state) {
    auto& f = fixture();
    cairo_t* cr = cairo_create(f.target.get());
    double turn = 0;
    for (auto _ : state) drawDirect(f, cr, turn += 0.7);
    cairo_destroy(cr);
}

BENCHMARK(BM_RendererStage)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DirectCairo)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RendererMoving)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DirectCairoMoving)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BackdropsAhead)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BackdropsAheadNoReuse)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the medians to print the ratio after the run.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> medianMs;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medianMs[run.run_name.function_name.substr(0, run.run_name.function_name.find('/'))] =
                    run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    bool verify = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--verify") {
            verify = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    if (verify) {
        verifyMoving();
        return 0;
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto report = [&](const char* what, const char* renderer, const char* direct, const char* targets) {
        auto r = reporter.medianMs.find(renderer), d = reporter.medianMs.find(direct);
        if (r != reporter.medianMs.end() && d != reporter.medianMs.end() && d->second > 0)
            std::printf("median frame, %s: renderer %.2f ms, direct Cairo %.2f ms, ratio %.2f%s\n", what, r->second,
                        d->second, r->second / d->second, targets);
    };
    report("still", "BM_RendererStage", "BM_DirectCairo", " (targets: < 8 ms, < 1.3)");
    report("moving", "BM_RendererMoving", "BM_DirectCairoMoving", " (target: < 8 ms)");
    auto memory = [&](const char* name) {
        auto found = reporter.medianMs.find(name);
        return found != reporter.medianMs.end() ? found->second : -1;
    };
    if (memory("BM_BackdropsAhead") >= 0 && memory("BM_BackdropsAheadNoReuse") >= 0)
        std::printf("frames' thread getting and giving back pixel memory per scene change: %.3f ms reused, %.3f ms not\n",
                    memory("BM_BackdropsAhead"), memory("BM_BackdropsAheadNoReuse"));
    benchmark::Shutdown();
    return 0;
}
