// The built-in player through both passes of the game with a fixed random seed, every frame
// drawn into a 1024 x 768 ARGB surface as the window draws it. Prints per scene the median, 95th
// percentile and worst frame (tick and drawing), and the peak memory. Paced at the frame rate like
// the window: a run takes as long as playing does.
// Targets: every scene's 95th percentile under 8 ms, no frame over 16 ms, peak under 150 MB.
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "SourceTree.h"

#include "runtime/assets/Library.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/media/Sound.h"
#include "runtime/platform/Settings.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/FrameStats.h"
#include "runtime/render/Renderer.h"
#include "runtime/text/Fonts.h"
#include "shell/GameMain.h"
#include "shell/autoplay/Autoplay.h"
#include "ui/MathUtils.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string sceneName() {
    auto game = game::GameMain::current();
    if (!game || !game->gameStep()) return "start";
    char name[80];
    std::snprintf(name, sizeof name, "%02d %s", game->currentStep(), game->stepClassName(game->currentStep()).c_str());
    return name;
}

} // namespace

int main() {
    const fs::path privateDir = fs::temp_directory_path() / ("bench_scenes." + std::to_string(getpid()));
    fs::create_directories(privateDir);
    setenv("PUPPY_PRIVATE_DIR", privateDir.c_str(), 1);

    int result = 0;
    {
        rt::RuntimeOptions options = bench::sourceTreeOptions();
        options.virtualClock = true;
        options.product.settingsFile = std::string(PUPPY_SOURCE_DIR) + "/config/settings.json";
        rt::Runtime runtime(options);
        rt::ensureFontConfig();
        rt::Settings::install(runtime, rt::Settings::load(options.product.settingsFile));
        rt::ArtCache::current().setByteBudget(static_cast<size_t>(rt::Settings::current().number(
                                                  rt::Settings::ART_CACHE_MB, rt::ArtCache::kDefaultBudgetMb))
                                              << 20);
        rt::installSoundSystem(runtime, rt::SoundBackendKind::Fake, options.product.soundsDir);
        std::mt19937_64 engine(20261223);
        game::MathUtils::setRandomSource([&engine] { return std::uniform_real_distribution<double>(0, 1)(engine); });

        rt::Library::install(rt::Library::load(bench::assetsDir() + "/library", bench::assetsDir() + "/art"));
        runtime.stagePtr()->addChild(rt::Library::create("GameMain"));

        const auto& stage = runtime.stage();
        rt::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(stage.stageWidth()),
                                                          static_cast<int>(stage.stageHeight())));
        cairo_t* cr = cairo_create(surface.get());
        rt::Renderer renderer(cr);
        rt::FrameStats stats;
        // A frame runs from the end of one frame's wait to the end of the next drawing: the tick,
        // the player's step and the drawing.
        rt::ArtCache::current().prefetchFiles(true);
        // Paced at the frame rate as the window is, so that the idle time between frames is there.
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(1000.0 / stage.frameRate()));
        auto last = Clock::now();
        auto deadline = last;
        const bool tellSlow = std::getenv("BENCH_SLOW_FRAMES") != nullptr;
        auto tickStart = last;
        rt::ArtCache::FrameWork drawnArt; // the art counters after the last drawing
        runtime.setTickHook(rt::TickPhase::Timers, "bench-tick", [&] { tickStart = Clock::now(); });
        runtime.setTickHook(rt::TickPhase::Draw, "bench-draw", [&] {
            auto ticked = Clock::now();
            rt::ArtCache::FrameWork tickArt = rt::ArtCache::current().frameWork();
            tickArt.rasters -= drawnArt.rasters;
            tickArt.ms -= drawnArt.ms;
            renderer.drawStage(stage);
            cairo_surface_flush(surface.get());
            auto now = Clock::now();
            const double ms = std::chrono::duration<double, std::milli>(now - last).count();
            stats.record(sceneName(), ms);
            if (tellSlow && ms > 16) {
                auto span = [](Clock::time_point a, Clock::time_point b) {
                    return std::chrono::duration<double, std::milli>(b - a).count();
                };
                const auto& art = rt::ArtCache::current().frameWork();
                std::printf("slow frame in %s: %.1f ms: before the tick %.1f, tick %.1f (art %d, %.1f ms), drawing "
                            "%.1f (art %d, %.1f ms; slowest %.1f ms %s)\n",
                            sceneName().c_str(), ms, span(last, tickStart), span(tickStart, ticked), tickArt.rasters,
                            tickArt.ms, span(ticked, now), art.rasters, art.ms,
                            art.slowestMs, art.slowest.c_str());
            }
            drawnArt = rt::ArtCache::current().frameWork();
            deadline += period;
            if (deadline > now)
                std::this_thread::sleep_until(deadline);
            else
                deadline = now;
            last = Clock::now();
        });
        result = game::runAutoplay(runtime, "");
        runtime.removeTickHook(rt::TickPhase::Draw, "bench-draw");
        runtime.removeTickHook(rt::TickPhase::Timers, "bench-tick");
        cairo_destroy(cr);
        stats.print(std::cout);
        std::printf("art cache %.0f MB of %.0f MB\n", rt::ArtCache::current().bytes() / 1048576.0,
                    rt::ArtCache::current().byteBudget() / 1048576.0);
    }
    fs::remove_all(privateDir);
    if (result != 0) std::cerr << "the player did not reach the finale (" << result << ")\n";
    return result;
}
