// A busy stage (300 still drawings, 20 text fields) drawn into a kept target as the window draws
// it: nothing changing, one drawing moving, one text changing, the scene-change veil fading over
// it; and drawn whole for comparison. Then a drawing gliding over a stand-in at a wide screen's size.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <string>

#include "BusyArt.h"

#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/Renderer.h"
#include "runtime/testing/Harness.h"
#include "runtime/text/TextField.h"

namespace {

// Five benchmarks share one stage, one surface and one record of the last frame, which fixture()
// builds once and each benchmark leaves for the next. The kept ones go through draw(), where
// `kept` stands for what the surface already shows, so the two have to stay in step. BM_Whole
// draws without that record and forgets it when done; the moving benchmark puts its drawing back
// where it found it.
struct Fixture {
    rt::testing::Harness harness;
    rt::SurfacePtr target{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768)};
    rt::KeptFrame kept;
    std::shared_ptr<rt::Drawing> mover;
    std::shared_ptr<rt::TextField> score;

    Fixture() {
        auto art = rt::SvgDocument::fromData(bench::kBusyArt, "bench art");
        auto& stage = harness.stage();
        for (int i = 0; i < 300; ++i) {
            auto d = std::make_shared<rt::Drawing>(art);
            // Fixed strides wrapped at the stage size scatter the drawings the same way in every
            // run: drawing 11 lands at x = 1067 - 1024 = 43 and y = 583.
            d->setX(std::fmod(i * 97.0, 1024));
            d->setY(std::fmod(i * 53.0, 768));
            d->setScaleX(0.6 + (i % 7) * 0.15);
            d->setScaleY(d->scaleX());
            d->setRotation((i * 37) % 360 - 180.0);
            d->setAlpha(i % 3 == 0 ? 0.6 : 1.0);
            stage.addChild(d);
            if (i == 150) mover = d;
        }
        for (int i = 0; i < 20; ++i) {
            auto t = std::make_shared<rt::TextField>();
            t->setWidth(200);
            t->setHeight(40);
            t->setText("Score " + std::to_string(i * 100));
            t->setX(20 + (i % 4) * 250);
            t->setY(20 + (i / 4) * 140);
            stage.addChild(t);
            score = t;
        }
        // Untimed frames let the renderer bake the still drawings and fill `kept`, so that timing
        // starts from a settled stage.
        for (int frame = 0; frame < 8; ++frame) draw();
    }
    rt::DamageRegion draw() {
        cairo_t* cr = cairo_create(target.get());
        rt::DamageRegion damage = rt::Renderer(cr).drawStage(harness.stage(), 1, 1, kept);
        cairo_destroy(cr);
        cairo_surface_flush(target.get());
        return damage;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_KeptStill(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) f.draw();
}

void BM_KeptOneDrawingMoving(benchmark::State& state) {
    auto& f = fixture();
    double x0 = f.mover->x(), step = 0;
    double area = 0;
    for (auto _ : state) {
        // The offset runs 3, 6 and so on to 87, then 0: the drawing stays near its place however
        // many iterations are run, with one longer jump back every 30 frames.
        f.mover->setX(x0 + std::fmod(step += 3, 90));
        area += f.draw().area();
    }
    f.mover->setX(x0);
    state.counters["damagedPx"] = area / state.iterations();
}

void BM_KeptOneTextChanging(benchmark::State& state) {
    auto& f = fixture();
    int n = 0;
    for (auto _ : state) {
        // A new number each frame keeps the text different from the one drawn before.
        f.score->setText("Score " + std::to_string(++n));
        f.draw();
    }
}

// The scene-change veil (a white square far beyond the stage) fading over the still stage.
void BM_KeptUnderAFadingVeil(benchmark::State& state) {
    auto& f = fixture();
    auto veil = std::make_shared<rt::Shape>();
    veil->graphics().lineStyle(1, 0x000000);
    veil->graphics().beginFill(0xFFFFFF);
    veil->graphics().drawRect(-5000, -5000, 10000, 10000);
    veil->graphics().endFill();
    f.harness.stage().addChild(veil);
    int n = 0;
    for (auto _ : state) {
        veil->setAlpha(0.95 - (n++ % 90) * 0.01);
        f.draw();
    }
    f.harness.stage().removeChild(veil.get());
    f.draw();
}

// Every frame whole through the kept path: what recording and diffing add to a whole frame.
void BM_KeptForgotten(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        f.kept.forget();
        f.draw();
    }
}

void BM_Whole(benchmark::State& state) {
    auto& f = fixture();
    cairo_t* cr = cairo_create(f.target.get());
    for (auto _ : state) {
        rt::Renderer(cr).drawStage(f.harness.stage());
        cairo_surface_flush(f.target.get());
    }
    cairo_destroy(cr);
    // The surface was painted without `kept` being told, so the next kept frame must not build on
    // the old record.
    f.kept.forget();
}

// A drawing too large to bake (a backdrop zoomed in) shown resampled from its scale bucket's raster,
// at a wide screen's size, while a small drawing glides over it: its pixels stay, only the small
// drawing's are redrawn.
void BM_KeptOverAStandInAt1920x1080(benchmark::State& state) {
    rt::testing::Harness harness; // 1024 x 768, stretched to the screen
    auto art = rt::SvgDocument::fromData(bench::kBusyArt, "bench art");
    auto backdrop = std::make_shared<rt::Drawing>(art);
    backdrop->setX(512);
    backdrop->setY(384);
    backdrop->setScaleX(20); // 2700 x 2025 pixels on the screen: never baked
    backdrop->setScaleY(20);
    harness.stage().addChild(backdrop);
    auto mover = std::make_shared<rt::Drawing>(art);
    mover->setY(300);
    harness.stage().addChild(mover);
    rt::SurfacePtr target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1080));
    rt::KeptFrame kept;
    auto draw = [&] {
        cairo_t* cr = cairo_create(target.get());
        rt::DamageRegion damage = rt::Renderer(cr).drawStage(harness.stage(), 1920.0 / 1024, 1080.0 / 768, kept);
        cairo_destroy(cr);
        cairo_surface_flush(target.get());
        return damage;
    };
    for (int frame = 0; frame < 4; ++frame) draw();
    double x = 100, area = 0;
    for (auto _ : state) {
        mover->setX(x = x < 900 ? x + 3 : 100);
        area += draw().area();
    }
    state.counters["damagedPx"] = area / state.iterations();
}

BENCHMARK(BM_KeptStill)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KeptOneDrawingMoving)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KeptOneTextChanging)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KeptUnderAFadingVeil)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KeptForgotten)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Whole)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KeptOverAStandInAt1920x1080)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
