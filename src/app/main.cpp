#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/Assets.h"
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/Placeholder.h"
#include "app/SymbolTools.h"
#ifdef __EMSCRIPTEN__
#include "corvane/extension/BrowserDevicePlugin.h"
#include "runtime/web/WebPlatform.h"
#else
#include "corvane/extension/DesktopDevicePlugin.h"
#endif
#include "runtime/assets/Library.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/media/Sound.h"
#include "runtime/platform/LogFile.h"
#include "runtime/platform/NetworkInfo.h"
#include "runtime/platform/Settings.h"
#include "runtime/text/Fonts.h"
#include "shell/GameMain.h"
#include "steps/LinkedClasses.h"
#include "steps/Scenes.h"
#include "runtime/render/ArtCache.h"
#include "runtime/text/TextLayouts.h"
#include "runtime/render/FrameStats.h"
#include "runtime/render/SnapshotWriter.h"
#include "runtime/sdl/Window.h"
#include "shell/autoplay/InputRecording.h"
#include "shell/autoplay/Monkey.h"

namespace {

// Applies to a plain headless run only; the random player has its own default of 60.
constexpr double kDefaultHeadlessSeconds = 10;

// The product and its files, found once for the whole run.
rt::RuntimeOptions runtimeOptions(bool realClock) {
    rt::RuntimeOptions options;
    options.virtualClock = !realClock;
    options.product = app::productInfo(app::findAssetsDir());
    return options;
}

// The log file, before anything else can write to the log.
void openLog(rt::Runtime& runtime, const app::Options& options) {
    if (!options.logFile.empty() && !rt::openLogFile(runtime, options.logFile))
        throw std::runtime_error("cannot open the log file " + options.logFile);
    rt::ensureFontConfig();
}

// Settings and the sound backend: SDL_mixer in the window, the fake backend headless (no device is
// needed there, and its sounds end on the virtual clock).
void setUpPlatform(rt::Runtime& runtime, bool withSoundDevice) {
    rt::Settings::install(rt::Settings::loadOrExit(runtime.product().settingsFile));
    const double artMb = rt::Settings::current().number(rt::Settings::ART_CACHE_MB, rt::ArtCache::kDefaultBudgetMb);
    if (std::isfinite(artMb)) rt::ArtCache::current().setByteBudget(static_cast<size_t>(std::clamp(artMb, 8.0, 4096.0)) << 20);
    const double textMb = rt::Settings::current().number(rt::Settings::TEXT_CACHE_MB, rt::TextLayouts::kDefaultBudgetMb);
    if (std::isfinite(textMb))
        rt::TextLayouts::shared().setByteBudget(static_cast<size_t>(std::clamp(textMb, 1.0, 1024.0)) << 20);
    rt::installSoundSystem(runtime, withSoundDevice ? rt::SoundBackendKind::Sdl : rt::SoundBackendKind::Fake,
                           runtime.product().soundsDir);
#ifdef __EMSCRIPTEN__
    corvane::BrowserDevicePlugin::install();
#else
    corvane::DesktopDevicePlugin::install();
#endif
    rt::NetworkInfo::current()->startWatching(runtime); // network changes reach the promotion client
}

// Installs the library; returns the main clip placed on the stage (or a stand-in scene).
std::shared_ptr<rt::DisplayObject> startGame(rt::Runtime& runtime) {
    // Has to come first: hasSymbol and create below work on the installed library.
    rt::Library::install(app::loadLibrary(runtime.product().assetsDir.string()));
    std::shared_ptr<rt::DisplayObject> main;
    if (rt::Library::hasSymbol("GameMain"))
        main = rt::Library::create("GameMain");
    else
        main = app::makePlaceholderScene(runtime.stage().stageWidth(), runtime.stage().stageHeight());
    runtime.stagePtr()->addChild(main);
    return main;
}

// The scene a frame belongs to, for --stats.
std::string sceneName() {
    auto game = game::GameMain::current();
    if (!game || !game->gameStep()) return "start";
    return std::to_string(game->currentStep()) + " " + game->stepClassName(game->currentStep());
}

#ifdef __EMSCRIPTEN__
// In the browser the page owns the loop: main returns at once, and what the frames use lives as
// long as the page.
int runInBrowser(const app::Options& options) {
    auto* runtime = new rt::Runtime(runtimeOptions(true));
    openLog(*runtime, options);
    rt::WindowOptions wo;
    wo.screen = rt::ScreenChoice::Window; // full screen is the page's (web/page.js)
    auto* window = new rt::Window(*runtime, wo);
    setUpPlatform(*runtime, true);
    rt::web::installPagePlatform(*runtime);
    startGame(*runtime);
    rt::web::followPage(*runtime, *window);
    auto* stats = new rt::FrameStats;
    const bool withStats = options.stats;
    auto finish = [stats, withStats](int code) {
        if (withStats) stats->print(std::cout);
        std::cout.flush();
        return code;
    };
    if (!options.autoplay) {
        window->setFrameObserver([stats, withStats](double ms) {
            if (withStats) stats->record(sceneName(), ms);
        });
        rt::web::runFrames(*runtime, [runtime, window, finish] {
            window->frame();
            if (!runtime->exitRequested()) return true;
            rt::web::reportExit(finish(runtime->exitCode()));
            return false;
        });
        return 0;
    }
    // The built-in player ticks the runtime itself, which draws the window. When it is done the
    // game goes on under the page's input, where the player left it.
    auto player = std::make_shared<game::AutoplayRun>(*runtime, options.snapshots);
    rt::web::runFrames(*runtime, [runtime, window, player, stats, withStats, finish]() mutable {
        if (!player) {
            window->frame();
            return !runtime->exitRequested();
        }
        const auto start = std::chrono::steady_clock::now();
        const std::optional<int> code = player->step();
        if (withStats)
            stats->record(sceneName(),
                          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (code) {
            player.reset();
            rt::web::reportExit(finish(*code));
        }
        return true;
    });
    return 0;
}
#endif

int runWindow(const app::Options& options) {
#ifdef __EMSCRIPTEN__
    return runInBrowser(options);
#endif
    rt::Runtime runtime(runtimeOptions(true));
    openLog(runtime, options);
    rt::WindowOptions wo;
    wo.screen = options.fullscreen ? rt::ScreenChoice::FullScreen
                : options.windowed ? rt::ScreenChoice::Window
                                   : rt::ScreenChoice::FollowStage;
    rt::Window window(runtime, wo); // first: without a display nothing else is worth starting
    setUpPlatform(runtime, true);
    startGame(runtime);
    rt::FrameStats stats;
    auto record = [&stats, &options](double ms) {
        if (options.stats) stats.record(sceneName(), ms);
    };
    auto finish = [&stats, &options](int code) {
        if (options.stats) stats.print(std::cout);
        return code;
    };
    window.setFrameObserver(record);
    std::optional<game::InputRecording> recording;
    if (!options.recordFile.empty()) recording.emplace(runtime, options.recordFile);
    if (!options.autoplay) return finish(window.run());
    // The built-in player in the window: a demo, and a way to watch what the tests play.
    if (!app::autoplay()) {
        std::cerr << "autoplay: not available\n";
        return 2;
    }
    window.showFirstPicture();
    using clock = std::chrono::steady_clock;
    auto next = clock::now(), woke = next;
    runtime.setTickHook(rt::TickPhase::Draw, "autoplay-pace", [&runtime, &next, &woke, &record] {
        auto now = clock::now();
        record(std::chrono::duration<double, std::milli>(now - woke).count());
        next += std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double, std::milli>(1000.0 / std::max(1.0, runtime.stage().frameRate())));
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now; // after a slow frame the next one gets a whole period
        woke = clock::now();
    });
    return finish(app::autoplay()(runtime, options.snapshots));
}


// Each tick waits until the wall clock has caught up with the virtual one, so that network
// answers arrive at the virtual times they would in play.
void followWallClock(rt::Runtime& runtime) {
    const auto start = std::chrono::steady_clock::now();
    const double virtualStart = runtime.now();
    // The start times are captured by value because the hook outlives this function. A tick at
    // virtual time virtualStart + 2000 waits until two real seconds after the start; if that
    // moment has passed there is no wait, so a slow run catches up by itself.
    runtime.setTickHook(rt::TickPhase::Draw, "realtime-pace", [&runtime, start, virtualStart] {
        std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double, std::milli>(runtime.now() - virtualStart)));
    });
}

int runHeadless(const app::Options& options) {
    rt::RuntimeOptions screen = runtimeOptions(false);
    screen.screenWidth = options.screenWidth;
    screen.screenHeight = options.screenHeight;
    rt::Runtime runtime(screen);
    openLog(runtime, options);
    setUpPlatform(runtime, false);
    if (options.autoplay && !app::autoplay()) {
        std::cerr << "autoplay: not available\n";
        return 2;
    }
    auto main = startGame(runtime);
    if (options.realtime) followWallClock(runtime);
    std::unique_ptr<rt::SnapshotWriter> snapshots;
    if (!options.snapshots.empty() && !options.autoplay) { // the player takes its own pictures
        snapshots = std::make_unique<rt::SnapshotWriter>(runtime, options.snapshots);
        if (options.replayFile.empty()) snapshots->everySecond(); // a replay shows where it ends
        if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(main)) snapshots->watchFrames(clip, "main");
        snapshots->shoot("start");
    }
    if (options.autoplay) return app::autoplay()(runtime, options.snapshots);
    if (options.monkeySeed)
        return game::runMonkey(runtime, {*options.monkeySeed, options.seconds.value_or(60), {}, options.recordFile});
    if (!options.replayFile.empty()) {
        const int code = game::runReplay(runtime, options.replayFile);
        if (snapshots) snapshots->shoot("end");
        return code;
    }

    const double endMs = runtime.now() + 1000 * options.seconds.value_or(kDefaultHeadlessSeconds);
    while (!runtime.exitRequested() && runtime.now() < endMs) runtime.tick();
    if (snapshots) snapshots->shoot("end");
    return runtime.exitRequested() ? runtime.exitCode() : 0;
}

int renderSymbol(const app::Options& options) {
    rt::Runtime runtime(runtimeOptions(false));
    openLog(runtime, options);
    // Installed, not just loaded as in listSymbols, because the symbol is built through the
    // installed library. Passing false tolerates symbols whose class is not there.
    rt::Library::install(app::loadLibrary(runtime.product().assetsDir.string(), false));
    app::renderSymbol({options.symbol, options.frame, options.scale, options.transparent}, options.out);
    return 0;
}

int listSymbols(const app::Options& options) {
    rt::Runtime runtime(runtimeOptions(false));
    openLog(runtime, options);
    auto library = app::loadLibrary(runtime.product().assetsDir.string(), false);
    app::listSymbols(*library, std::cout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    app::Options options;
    try {
        options = app::parseCommandLine(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::cerr << "puppysalon: " << e.what() << "\n" << app::usage();
        return 64;
    }
    rt::setVerboseStandardError(options.verbose);
    // The game's classes and scenes, before any library is read or any document clip starts.
    game::registerLinkedClasses();
    game::installScenes();
    try {
        switch (options.mode) {
        case app::Mode::Help: std::cout << app::usage(); return 0;
        case app::Mode::Version: std::cout << app::versionLine(); return 0;
        case app::Mode::Window: return runWindow(options);
        case app::Mode::Headless: return runHeadless(options);
        case app::Mode::RenderSymbol: return renderSymbol(options);
        case app::Mode::ListSymbols: return listSymbols(options);
        }
    } catch (const rt::NoDisplay& e) {
        std::cerr << "puppysalon: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "puppysalon: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
