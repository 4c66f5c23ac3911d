// The built-in player through both passes of the game with a fixed random seed, every frame
// drawn as the window draws it: into an ARGB surface of the screen's size (--size WIDTHxHEIGHT,
// 1024x768 by default), the stage stretched to fill it. Prints per scene the median, 95th
// percentile and worst frame (tick and drawing), and the peak memory. Paced at the frame rate like the window: a run takes as long as playing does. With
// --kept the surface keeps its frame and each frame redraws only what changed, as the window
// does (also timed apart: the drawing alone). --verify (with --kept) draws every 10th frame whole
// as well and counts the pixels that differ.
// Without a GPU the window draws straight into its own surface and sends the damaged rectangles
// to the display server, whose share is not counted here (bench/frame-budget measures the frames
// in the window too). A frame that left out art being made is not shown, as in the window.
// Targets: every scene's 95th percentile under 8 ms, no frame over 16 ms, peak under 150 MB.
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PixelsApart.h"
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
#include "steps/LinkedClasses.h"
#include "steps/Scenes.h"
#include "ui/MathUtils.h"

using Clock = std::chrono::steady_clock;

namespace {

// The game's classes and scenes, as the program registers them before any library is read.
const bool registered = (game::registerLinkedClasses(), game::installScenes(), true);

// Sets up a runtime with the real game on its stage, then lets runAutoplay drive it while two tick
// hooks measure. The Timers hook only notes when the tick began; the Draw hook draws, records the
// times under the name sceneName() gives, runs the optional checks and waits for the next frame's
// time. The hooks share their clocks, counters and lists as locals of main, so they are removed
// before those locals go. The figures are printed once the player has finished.
std::string sceneName() {
    auto game = game::GameMain::current();
    if (!game || !game->gameStep()) return "start";
    char name[80];
    std::snprintf(name, sizeof name, "%02d %s", game->currentStep(), game->stepClassName(game->currentStep()).c_str());
    return name;
}

} // namespace

int main(int argc, char** argv) {
    bool kept = false, verify = false;
    int width = 1024, height = 768;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--kept") {
            kept = true;
        } else if (arg == "--verify") {
            verify = true;
        } else if (arg == "--size" && i + 1 < argc &&
                   std::sscanf(argv[++i], "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
        } else {
            std::cerr << "usage: bench_scenes [--kept [--verify]] [--size WIDTHxHEIGHT]\n";
            return 2;
        }
    }
    verify = verify && kept;
    const bench::PrivateDir privateDir;

    int result = 0;
    {
        rt::RuntimeOptions options = bench::sourceTreeOptions();
        options.virtualClock = true;
        options.product.settingsFile = std::string(PUPPY_SOURCE_DIR) + "/config/settings.json";
        rt::Runtime runtime(options);
        rt::ensureFontConfig();
        rt::Settings::install(rt::Settings::load(options.product.settingsFile));
        rt::ArtCache::current().setByteBudget(static_cast<size_t>(rt::Settings::current().number(
                                                  rt::Settings::ART_CACHE_MB, rt::ArtCache::kDefaultBudgetMb))
                                              << 20);
        rt::installSoundSystem(runtime, rt::SoundBackendKind::Fake, options.product.soundsDir);
        std::mt19937_64 engine(20261223);
        game::MathUtils::setRandomSource([&engine] { return std::uniform_real_distribution<double>(0, 1)(engine); });

        rt::Library::install(rt::Library::load(bench::assetsDir() + "/library", bench::assetsDir() + "/art"));
        runtime.stagePtr()->addChild(rt::Library::create("GameMain"));

        const auto& stage = runtime.stage();
        const double scaleX = double(width) / stage.stageWidth(), scaleY = double(height) / stage.stageHeight();
        rt::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        cairo_t* cr = cairo_create(surface.get());
        rt::Renderer renderer(cr);
        rt::KeptFrame keptFrame;
        rt::FrameStats stats, drawing;
        long held = 0;
        std::vector<std::pair<std::string, std::pair<double, long>>> damagedShare; // by scene: sum, frames
        long frames = 0;
        // A frame runs from the end of one frame's wait to the end of the next drawing: the tick,
        // the player's step and the drawing.
        rt::ArtCache::current().setStageScale(scaleX, scaleY); // as the window does before its first frame
        rt::ArtCache::current().prefetchFiles(true);
        // Paced at the frame rate as the window is, so that the idle time between frames is there.
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(1000.0 / stage.frameRate()));
        auto last = Clock::now();
        auto deadline = last;
        // BENCH_SLOW_FRAMES=MS tells where each frame slower than MS (16 when empty) went.
        const char* slowEnv = std::getenv("BENCH_SLOW_FRAMES");
        const double slowMs = slowEnv && *slowEnv ? std::atof(slowEnv) : 16;
        auto tickStart = last;
        rt::ArtCache::FrameWork drawnArt; // the art counters after the last drawing
        runtime.setTickHook(rt::TickPhase::Timers, "bench-tick", [&] { tickStart = Clock::now(); });
        runtime.setTickHook(rt::TickPhase::Draw, "bench-draw", [&] {
            auto ticked = Clock::now();
            rt::ArtCache::FrameWork tickArt = rt::ArtCache::current().frameWork();
            tickArt.rasters -= drawnArt.rasters;
            tickArt.ms -= drawnArt.ms;
            rt::DamageRegion damage;
            if (kept) {
                if (std::getenv("BENCH_FORGET")) keptFrame.forget();
                damage = renderer.drawStage(stage, scaleX, scaleY, keptFrame);
                const std::string scene = sceneName();
                if (damagedShare.empty() || damagedShare.back().first != scene) damagedShare.push_back({scene, {0, 0}});
                damagedShare.back().second.first += double(damage.area()) / damage.target().area();
                ++damagedShare.back().second.second;
                if (std::getenv("BENCH_DAMAGE_DUMP")) {
                    std::printf("frame %ld %s %.2f ms %.3f:", frames, scene.c_str(),
                                std::chrono::duration<double, std::milli>(Clock::now() - ticked).count(),
                                double(damage.area()) / damage.target().area());
                    for (const auto& r : damage.rects()) std::printf(" %dx%d+%d+%d", r.width, r.height, r.x, r.y);
                    std::printf("\n");
                }
            } else {
                renderer.drawStage(stage, scaleX, scaleY);
                damage = rt::DamageRegion({0, 0, width, height});
                damage.addWhole();
                if (std::getenv("BENCH_DAMAGE_DUMP"))
                    std::printf("frame %ld %s %.2f ms 1.000:\n", frames, sceneName().c_str(),
                                std::chrono::duration<double, std::milli>(Clock::now() - ticked).count());
            }
            ++frames;
            cairo_surface_flush(surface.get());
            const auto drawn = Clock::now();
            const bool shown = !rt::ArtCache::current().artMissing();
            if (!shown) ++held; // the window keeps the last picture up
            auto now = Clock::now();
            const double ms = std::chrono::duration<double, std::milli>(now - last).count();
            stats.record(sceneName(), ms);
            drawing.record(sceneName(), std::chrono::duration<double, std::milli>(drawn - ticked).count());
            if (verify && shown && frames % 10 == 0) { // a frame held back is not seen
                rt::SurfacePtr whole(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
                cairo_t* wholeCr = cairo_create(whole.get());
                rt::Renderer(wholeCr).drawStage(stage, scaleX, scaleY);
                cairo_destroy(wholeCr);
                // A whole redraw that left out art being made shows less than the kept frame.
                const int apart = rt::ArtCache::current().artMissing() ? 0 : bench::pixelsApart(surface.get(), whole.get(), 48).pixels;
                if (apart > 0) {
                    std::printf("frame %ld in %s: %d pixels differ from a whole redraw\n", frames, sceneName().c_str(), apart);
                    if (std::getenv("BENCH_VERIFY_DIR")) {
                        std::string base = std::string(std::getenv("BENCH_VERIFY_DIR")) + "/" + std::to_string(frames);
                        rt::writePng(surface.get(), base + "-kept.png");
                        rt::writePng(whole.get(), base + "-whole.png");
                    }
                }
            }
            if (slowEnv && ms > slowMs) {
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
        std::printf("drawn at %dx%d (the stage stretched %.3f x %.3f)\n", width, height, scaleX, scaleY);
        std::printf("%s frames, tick and drawing:\n", kept ? "kept" : "whole");
        stats.print(std::cout);
        std::printf("drawing alone:\n");
        drawing.print(std::cout);
        if (kept) std::printf("damaged area, share of the frame on average:\n");
        for (const auto& [scene, share] : damagedShare)
            std::printf("%-28s %5.1f %%\n", scene.c_str(), 100 * share.first / std::max(1L, share.second));
        std::printf("frames held back for art being made: %ld\n", held);
        std::printf("art cache %.0f MB of %.0f MB\n", rt::ArtCache::current().bytes() / 1048576.0,
                    rt::ArtCache::current().byteBudget() / 1048576.0);
    }
    if (result != 0) std::cerr << "the player did not reach the finale (" << result << ")\n";
    return result;
}
