/*
 * Plays through the more-games panel from the finale: opens it, drags the list, picks a game,
 * passes the gate, leaves and comes back, then closes the panel. Each step gives input through an
 * AutoplayContext without a recorder and then runs ticks so that the game can react. Progress is
 * printed and, given a snapshot directory, pictures are taken along the way. The result is 0 when
 * the panel closes, 20 without a button, 21 when the panel does not open and 22 when it stays
 * open.
 */
#include "shell/autoplay/MoreGamesTour.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <thread>

#include "corvane/Corvane.h"
#include "corvane/moregames/MoreGamesApp.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Navigate.h"
#include "runtime/media/Sound.h"
#include "runtime/render/SnapshotWriter.h"
#include "shell/GameMain.h"
#include "shell/autoplay/AutoplayStrategy.h"
#include "shell/autoplay/GatePlay.h"

namespace game {

namespace {

// The server answers in wall-clock time, whatever pace the runtime's clock keeps.
constexpr auto kOpenLimit = std::chrono::seconds(20);
constexpr double kRetryMs = 2000;

// Runs ticks until the runtime's clock has moved on by `ms`, or an exit is requested. An error
// raised by a tick is traced and the loop goes on, so it does not fail the tour.
void tickFor(rt::Runtime& runtime, double ms) {
    double until = runtime.now() + ms;
    while (runtime.now() < until && !runtime.exitRequested()) {
        try {
            runtime.tick();
        } catch (const std::exception& e) {
            rt::trace(std::string("autoplay: ") + e.what());
        }
        // At a pace one can watch in the window.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

// Null while the library's app is missing or of another type, so callers that may run before the
// panel exists check it.
corvane::View* panelView() {
    auto* app = dynamic_cast<corvane::MoreGamesApp*>(corvane::Corvane::moreGamesApp());
    return app ? app->view() : nullptr;
}

// The music's volume as the fake backend last set it; the window's device cannot be asked.
std::string musicVolume(rt::Runtime& runtime) {
    auto* fake = rt::SoundSystem::of(runtime)->fake();
    if (!fake) return "(device)";
    // The first music entry still playing decides; stopped and ended ones are passed over.
    for (const auto& e : fake->entries())
        if (e.music && !e.stopped && !e.ended) return std::to_string(e.volume);
    return "(none)";
}

// Looks only at the games that fit on the first screen. An empty list counts as shown, which ends
// the wait for icons at once.
bool iconsShown() {
    auto* app = dynamic_cast<corvane::MoreGamesApp*>(corvane::Corvane::moreGamesApp());
    if (!app) return false;
    for (size_t i = 0; i < app->viewList().size() && i < corvane::View::VISIBLE_BUTTONS_ON_SCREEN; ++i) {
        auto game = app->getGameInfo(static_cast<int>(i));
        if (!game || !game->icon_bmp) return false;
    }
    return true;
}

} // namespace

int tourMoreGames(rt::Runtime& runtime, const std::shared_ptr<GameMain>& game, const std::string& snapshotDir) {
    auto links = rt::installRecordingLinkOpener(runtime); // a chosen game is recorded, never opened
    std::unique_ptr<rt::SnapshotWriter> pictures;
    if (!snapshotDir.empty()) pictures = std::make_unique<rt::SnapshotWriter>(runtime, snapshotDir);
    auto shoot = [&](const char* name) {
        if (pictures) pictures->shoot(name);
    };
    AutoplayContext context{runtime, game, game->mainClip(), game->currentStep(), 0, 1};
    auto button = context.find("btnMoreGame");
    if (!button) {
        std::printf("autoplay: the finale has no more-games button\n");
        return 20;
    }

    // The panel opens once the library knows a list; until then each tap asks for one.
    auto started = std::chrono::steady_clock::now();
    // The limit is checked before each tap, in wall-clock time, so the last round may run a little
    // past it.
    while (!(panelView() && panelView()->visible())) {
        if (std::chrono::steady_clock::now() - started > kOpenLimit) {
            std::printf("autoplay: the more-games panel did not open\n");
            return 21;
        }
        context.click(*button);
        tickFor(runtime, kRetryMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::printf("autoplay: more-games panel open\n");
    // Waits at most 100 rounds of 100 ms on the runtime's clock; after that the tour goes on even
    // if icons are missing.
    for (int i = 0; i < 100 && !iconsShown(); ++i) { // icons arrive
        tickFor(runtime, 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    shoot("moregames-1-open");

    const double w = runtime.stage().stageWidth(), h = runtime.stage().stageHeight();
    context.press(w / 2, h * 0.8);
    for (int i = 1; i <= 12; ++i) {
        // Twelve equal moves from 0.8 to 0.2 of the height: on a stage 800 high, from 640 to 160
        // in steps of 40. The tick after each one lets the game run between moves.
        context.move(w / 2, h * 0.8 - h * 0.6 * i / 12);
        tickFor(runtime, 1);
    }
    context.release(w / 2, h * 0.2);
    tickFor(runtime, 2000);
    shoot("moregames-2-scrolled");
    std::printf("autoplay: more-games panel scrolled\n");

    context.click(w / 2, h * 0.55);
    tickFor(runtime, 200);
    shoot("moregames-3-gate");
    // A missing gate is only printed and does not change the exit code.
    std::printf("autoplay: %s\n", passGate(context) ? "grown-up gate passed" : "no grown-up gate");
    tickFor(runtime, 200);
    std::printf("autoplay: game chosen, %zu link recorded, music volume %s\n", links->links().size(),
                musicVolume(runtime).c_str());
    runtime.application().deactivate(); // the player is in the store
    tickFor(runtime, 500);
    runtime.application().activate(); // and back
    tickFor(runtime, 500);
    std::printf("autoplay: back in the game, music volume %s\n", musicVolume(runtime).c_str());
    shoot("moregames-4-back");

    auto* view = panelView();
    // The close button's place is given in the skin's own coordinates, while click() takes stage
    // coordinates.
    rt::Point close = view->skin()->localToGlobal({1206, 50});
    context.click(close.x, close.y);
    tickFor(runtime, 1000);
    shoot("moregames-5-closed");
    std::printf("autoplay: more-games panel %s\n", view->visible() ? "still open" : "closed");
    return view->visible() ? 22 : 0;
}

} // namespace game
