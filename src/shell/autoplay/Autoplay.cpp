/*
 * Plays the game unattended and reports the outcome as an exit code. Each turn ticks the runtime,
 * notices a scene change, takes the pictures that are due, lets adverts go first and then gives
 * the scene's strategy one step. Scene changes come from the game itself; the loop only watches
 * for a new step object. It ends at the second finale, on a scene that overruns its time, or when
 * the runtime asks to exit.
 */
#include "shell/autoplay/Autoplay.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/render/SnapshotWriter.h"
#include "shell/GameMain.h"
#include "shell/StepRegistry.h"
#include "shell/autoplay/AdvertPlay.h"
#include "shell/autoplay/AutoplayStrategy.h"
#include "shell/autoplay/GatePlay.h"
#include "shell/autoplay/MoreGamesTour.h"

namespace game {

namespace {

constexpr double kStartLimitMs = 30000; // preloader and first scene
constexpr double kSceneLimitMs = 60000;
constexpr double kFinaleSettleMs = 2000; // let the finale come in before the last picture
constexpr double kVeilMs = 1600;         // the white veil of a scene change lasts 1.5 s
constexpr double kPopInMs = 600;         // the next button's pop-in
constexpr int kPasses = 2; // the player replays once: the second finale ends the run

class Snapshots {
public:
    explicit Snapshots(rt::Runtime& runtime, const std::string& dir) {
        // With no directory there is no writer, and shoot returns at once.
        if (!dir.empty()) m_writer = std::make_unique<rt::SnapshotWriter>(runtime, dir);
    }
    void setPass(int pass) { m_pass = pass; }
    void shoot(int index, const char* when) {
        if (!m_writer) return;
        char name[64];
        // Pass 1, scene 3, "done" gives "pass1-scene-03-done"; a longer name is cut to fit the
        // buffer.
        std::snprintf(name, sizeof name, "pass%d-scene-%02d-%s", m_pass, index, when);
        try {
            m_writer->shoot(name);
        } catch (const std::exception& e) {
            rt::trace(std::string("autoplay: snapshot failed: ") + e.what());
        }
    }

private:
    std::unique_ptr<rt::SnapshotWriter> m_writer;
    int m_pass = 1;
};

bool nextButtonShown(const std::shared_ptr<rt::MovieClip>& main) {
    auto next = main ? main->getChildByName("btnNext") : nullptr;
    // The visible flag can be set on a child whose main clip is off the stage, so the stage is
    // tested too.
    return next && next->visible() && next->stage();
}

// A throwing frame is logged and the run goes on; if the scene then stays put, the time limit ends
// it.
void tickSafely(rt::Runtime& runtime) {
    try {
        runtime.tick();
    } catch (const std::exception& e) {
        rt::trace(std::string("autoplay: ") + e.what());
    }
}

} // namespace

int runAutoplay(rt::Runtime& runtime, const std::string& snapshotDir) {
    auto game = GameMain::current();
    if (!game) {
        std::printf("autoplay: no document clip GameMain\n");
        return 3;
    }
    Snapshots snapshots(runtime, snapshotDir);
    std::shared_ptr<IGameStep> scene;
    std::unique_ptr<AutoplayStrategy> strategy;
    int index = -1;
    double enteredAt = runtime.now();
    bool shotEnter = false;
    bool shotDone = false;
    double nextShownAt = -1;
    int finales = 0;
    int pass = 1;
    AdvertPlay adverts;

    while (!runtime.exitRequested()) {
        tickSafely(runtime);
        const double now = runtime.now();
        auto current = game->gameStep();
        // The objects are compared, not the indexes, so a fresh visit to the same scene counts as
        // a change. Holding the old step also keeps its address from being reused by the new one.
        if (current && current != scene) {
            // A scene left before its "done" picture gets one now, while index and pass still name
            // that scene.
            if (index >= 0 && !shotDone) snapshots.shoot(index, "done");
            scene = current;
            index = game->currentStep();
            enteredAt = now;
            // The pass moves on only at the first scene after a finale: with one finale counted,
            // scene 0 begins pass 2.
            if (index == 0 && finales > 0) pass = finales + 1;
            snapshots.setPass(pass);
            if (index == StepRegistry::finale()) ++finales;
            shotEnter = shotDone = false;
            nextShownAt = -1;
            std::printf("autoplay: scene %d %s\n", index, game->stepClassName(index).c_str());
            std::fflush(stdout);
            // Each visit gets a new strategy, so nothing carries over from the pass before.
            strategy = StepRegistry::makePlayer(index);
            if (!strategy) std::printf("autoplay: no strategy for scene %d\n", index);
        }
        // Pictures once the scene's white veil has gone, and when its next button shows.
        if (index >= 0 && !shotEnter && now - enteredAt >= kVeilMs) {
            snapshots.shoot(index, "enter");
            shotEnter = true;
        }
        if (index >= 0 && shotEnter && !shotDone && nextButtonShown(game->mainClip())) {
            if (nextShownAt < 0) nextShownAt = now;
            if (now - nextShownAt >= kPopInMs) {
                snapshots.shoot(index, "done");
                shotDone = true;
            }
        }
        if (index == StepRegistry::finale() && !shotDone && now - enteredAt >= kFinaleSettleMs) {
            snapshots.shoot(index, "done");
            shotDone = true;
        }
        // Before the first scene index is -1, so adverts met during the preloader are filed under
        // scene 0.
        const bool advertUp = adverts.step(runtime, [&](const char* when) { snapshots.shoot(std::max(index, 0), when); });
        if (index == StepRegistry::finale() && finales >= kPasses) {
            // The last finale is not played: the loop keeps ticking until its picture is taken and
            // no advert is up.
            if (!shotDone || advertUp) continue;
            std::printf("autoplay: finale reached\n");
            if (std::getenv("PUPPY_AUTOPLAY_MOREGAMES")) return tourMoreGames(runtime, game, snapshotDir);
            return 0;
        }
        const double limit = index < 0 ? kStartLimitMs : kSceneLimitMs;
        // Time spent under adverts counts towards the limit as well.
        if (now - enteredAt > limit) {
            if (index >= 0) snapshots.shoot(index, "stuck");
            std::printf("autoplay: stuck in scene %d %s\n", index, index >= 0 ? game->stepClassName(index).c_str() : "(start)");
            // Stuck in scene 4 returns 14. A stuck start returns 10, as scene 0 does; the printed
            // line tells them apart.
            return 10 + std::max(index, 0);
        }
        if (strategy && !advertUp) {
            AutoplayContext context{runtime, game, game->mainClip(), index, now - enteredAt, pass};
            try {
                // A gate that was handled uses up this turn, and the strategy waits for the next
                // tick.
                if (passGate(context)) continue;
                strategy->step(context);
            } catch (const std::exception& e) {
                rt::trace(std::string("autoplay: ") + e.what());
            }
        }
    }
    return runtime.exitCode();
}

} // namespace game
