// The brush scene on the real art with 200 loose hairs falling at once: one frame tick plus
// drawing the stage into a 1024x768 surface. Target: 6 ms a frame.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SourceTree.h"

#include "common/DataVo.h"
#include "runtime/assets/Library.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Stage.h"
#include "runtime/render/Renderer.h"
#include "runtime/testing/Harness.h"
#include "steps/GameStep7.h"
#include "steps/LinkedClasses.h"
#include "steps/Scenes.h"
#include "tools/PetHair.h"

namespace {

// The game's classes and scenes, as the program registers them before any library is read.
const bool registered = (game::registerLinkedClasses(), game::installScenes(), true);

constexpr int kHairs = 200;
constexpr int kBrushFrame = 8;

struct Fixture {
    rt::testing::Harness harness{bench::sourceTreeOptions()};
    rt::SurfacePtr target{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768)};
    std::shared_ptr<rt::MovieClip> main;
    std::shared_ptr<rt::MovieClip> pet;
    std::shared_ptr<game::GameStep7> step = std::make_shared<game::GameStep7>();
    int made = 0;

    Fixture() {
        const std::string assets = bench::assetsDir();
        rt::Library::install(rt::Library::load(assets + "/library", assets + "/art"));
        game::DataVo::petNo() = 6;
        main = rt::Library::createAs<rt::MovieClip>("Main");
        main->setX(512);
        main->setY(300);
        harness.add(main);
        main->gotoAndStop(kBrushFrame);
        step->play(main);
        pet = main->getChildAs<rt::MovieClip>("pet");
    }

    int hairs() const {
        int n = 0;
        for (const auto& c : pet->children()) n += dynamic_cast<game::PetHair*>(c.get()) != nullptr;
        return n;
    }
    // Hairs that reached the floor come back at the top of the coat, so that 200 keep falling.
    void topUp() {
        for (int n = hairs(); n < kHairs; ++n, ++made) {
            auto hair = rt::Library::create("PetHair");
            hair->setX(-120 + (made * 37) % 240);
            hair->setY(-60 + (made * 53) % 260);
            pet->addChild(hair);
        }
    }
};

void BM_BrushSceneFrame(benchmark::State& state) {
    Fixture f;
    cairo_t* cr = cairo_create(f.target.get());
    f.topUp();
    f.harness.tick();
    for (auto _ : state) {
        state.PauseTiming();
        f.topUp();
        state.ResumeTiming();
        f.harness.tick();
        rt::Renderer(cr).drawStage(f.harness.stage());
        cairo_surface_flush(f.target.get());
    }
    state.counters["hairs"] = f.hairs();
    cairo_destroy(cr);
}
BENCHMARK(BM_BrushSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
