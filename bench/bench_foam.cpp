// One frame of the sponge and the shower scenes with 1,000 foam bubbles on the foam layer: the
// tick (tools, scene work, timelines) plus drawing the whole stage into a 1024 x 768 surface.
// Target: 6 ms a frame; the foam layer is kept and redrawn only where bubbles come, fade or go.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "SourceTree.h"

#include "runtime/assets/Library.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Pointer.h"
#include "runtime/render/Renderer.h"
#include "runtime/testing/Harness.h"
#include "steps/GameStep3.h"
#include "steps/GameStep4.h"
#include "steps/LinkedClasses.h"
#include "steps/Scenes.h"
#include "tools/Bubble.h"
#include "ui/MathUtils.h"

namespace {

// The game's classes and scenes, as the program registers them before any library is read.
const bool registered = (game::registerLinkedClasses(), game::installScenes(), true);


struct FoamScene {
    rt::testing::Harness h{bench::sourceTreeOptions()};
    std::shared_ptr<rt::MovieClip> main;
    std::shared_ptr<game::IGameStep> step;
    std::shared_ptr<rt::MovieClip> foam;

    FoamScene(int frame, int bubbles) {
        rt::LibraryOptions options;
        options.strictClasses = false; // scenes of other frames may not have their classes yet
        rt::Library::install(rt::Library::load(bench::assetsDir() + "/library", bench::assetsDir() + "/art", options));
        main = h.add(rt::Library::createAs<rt::MovieClip>("Main"));
        main->setX(512);
        main->setY(300);
        main->gotoAndStop(frame);
        foam = main->getChildAs<rt::MovieClip>("blankMC");
        addBubbles(bubbles);
        if (frame == 4)
            step = std::make_shared<game::GameStep3>();
        else
            step = std::make_shared<game::GameStep4>();
        step->play(main);
        h.pointerMove(512, 350);
        h.pointerDown(512, 350);
        h.tick();
        // The foam has stood for a while: its drawings are baked (64 a frame), as in play; the
        // first frames of a fresh scene are not what a long scrub costs.
        for (int settled = 0; settled < kSettleFrames; ++settled) rt::renderToSurface(h.stage());
    }
    static constexpr int kSettleFrames = 24;

    // Foam over the pet's body, as a long scrub leaves it.
    void addBubbles(int count) {
        for (int i = 0; i < count; ++i) {
            auto bubble = rt::Library::createAs<game::Bubble>("Bubble");
            bubble->setX(-150 + 300 * game::MathUtils::random());
            bubble->setY(-200 + 400 * game::MathUtils::random());
            bubble->setShowNum(static_cast<int>(game::MathUtils::random() * 4) + 1);
            const double scale = 0.5 + game::MathUtils::random();
            bubble->setScaleX(scale);
            bubble->setScaleY(scale);
            foam->addChild(bubble);
        }
    }
};

void runFrames(benchmark::State& state, int frame) {
    const int bubbles = static_cast<int>(state.range(0));
    FoamScene scene(frame, bubbles);
    double x = 0;
    long least = bubbles;
    for (auto _ : state) {
        // A scrub that wanders over the pet.
        x = x > 200 ? -200 : x + 7;
        scene.h.pointerMove(512 + x, 250 + x / 4);
        scene.h.tick();
        auto surface = rt::renderToSurface(scene.h.stage());
        benchmark::DoNotOptimize(surface.get());
        // Under the shower a bubble fades and goes; held just short of going, every frame fades
        // the sprayed ones as play does while the layer keeps its size.
        for (int i = 0; i < scene.foam->numChildren(); ++i)
            if (auto bubble = std::dynamic_pointer_cast<game::Bubble>(scene.foam->getChildAt(i)))
                bubble->washTime = std::min(bubble->washTime, game::Bubble::WASH_TIME - 2);
        least = std::min<long>(least, scene.foam->numChildren());
    }
    state.counters["bubbles"] = static_cast<double>(least); // the fewest any frame drew
}

// A scrub over the coat: every frame lays one more bubble on top of the others.
void BM_SpongeScrub(benchmark::State& state) {
    FoamScene scene(4, static_cast<int>(state.range(0)));
    auto foam = scene.foam;
    const int before = foam->numChildren();
    double angle = 0;
    for (auto _ : state) {
        angle += 0.35;
        scene.h.pointerMove(512 + 60 * std::cos(angle), 470 + 40 * std::sin(angle));
        scene.h.tick();
        auto surface = rt::renderToSurface(scene.h.stage());
        benchmark::DoNotOptimize(surface.get());
    }
    state.counters["added"] = benchmark::Counter(foam->numChildren() - before, benchmark::Counter::kAvgIterations);
}

void BM_SpongeFrame(benchmark::State& state) { runFrames(state, 4); }
void BM_ShowerFrame(benchmark::State& state) { runFrames(state, 5); }

// 1,000 bubbles is the target; 0 shows what the rest of the scene costs.
BENCHMARK(BM_SpongeFrame)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpongeScrub)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowerFrame)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
