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
        if (!dir.empty()) m_writer = std::make_unique<rt::SnapshotWriter>(runtime, dir);
    }
    void setPass(int pass) { m_pass = pass; }
    void shoot(int index, const char* when) {
        if (!m_writer) return;
        char name[64];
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
    return next && next->visible() && next->stage();
}

void tickSafely(rt::Runtime& runtime) {
    try {
        runtime.tick();
    } catch (const std::exception& e) {
        rt::trace(std::string("autoplay: ") + e.what());
    }
}

} // namespace

struct AutoplayRun::State {
    State(rt::Runtime& r, const std::string& snapshotDir) : runtime(r), snapshots(r, snapshotDir), dir(snapshotDir) {}
    rt::Runtime& runtime;
    std::shared_ptr<GameMain> game = GameMain::current();
    Snapshots snapshots;
    std::string dir;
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
};

AutoplayRun::AutoplayRun(rt::Runtime& runtime, const std::string& snapshotDir)
    : state_(std::make_unique<State>(runtime, snapshotDir)) {}

AutoplayRun::~AutoplayRun() = default;

std::optional<int> AutoplayRun::step() {
    State& s = *state_;
    rt::Runtime& runtime = s.runtime;
    auto& game = s.game;
    if (!game) {
        std::printf("autoplay: no document clip GameMain\n");
        return 3;
    }
    if (runtime.exitRequested()) return runtime.exitCode();
    tickSafely(runtime);
    const double now = runtime.now();
    auto current = game->gameStep();
    if (current && current != s.scene) {
        if (s.index >= 0 && !s.shotDone) s.snapshots.shoot(s.index, "done");
        s.scene = current;
        s.index = game->currentStep();
        s.enteredAt = now;
        if (s.index == 0 && s.finales > 0) s.pass = s.finales + 1;
        s.snapshots.setPass(s.pass);
        if (s.index == StepRegistry::finale()) ++s.finales;
        s.shotEnter = s.shotDone = false;
        s.nextShownAt = -1;
        std::printf("autoplay: scene %d %s\n", s.index, game->stepClassName(s.index).c_str());
        std::fflush(stdout);
        s.strategy = StepRegistry::makePlayer(s.index);
        if (!s.strategy) std::printf("autoplay: no strategy for scene %d\n", s.index);
    }
    // Pictures once the scene's white veil has gone, and when its next button shows.
    if (s.index >= 0 && !s.shotEnter && now - s.enteredAt >= kVeilMs) {
        s.snapshots.shoot(s.index, "enter");
        s.shotEnter = true;
    }
    if (s.index >= 0 && s.shotEnter && !s.shotDone && nextButtonShown(game->mainClip())) {
        if (s.nextShownAt < 0) s.nextShownAt = now;
        if (now - s.nextShownAt >= kPopInMs) {
            s.snapshots.shoot(s.index, "done");
            s.shotDone = true;
        }
    }
    if (s.index == StepRegistry::finale() && !s.shotDone && now - s.enteredAt >= kFinaleSettleMs) {
        s.snapshots.shoot(s.index, "done");
        s.shotDone = true;
    }
    const bool advertUp =
        s.adverts.step(runtime, [&](const char* when) { s.snapshots.shoot(std::max(s.index, 0), when); });
    if (s.index == StepRegistry::finale() && s.finales >= kPasses) {
        if (!s.shotDone || advertUp) return std::nullopt;
        std::printf("autoplay: finale reached\n");
        std::fflush(stdout);
        if (std::getenv("PUPPY_AUTOPLAY_MOREGAMES")) return tourMoreGames(runtime, game, s.dir);
        return 0;
    }
    const double limit = s.index < 0 ? kStartLimitMs : kSceneLimitMs;
    if (now - s.enteredAt > limit) {
        if (s.index >= 0) s.snapshots.shoot(s.index, "stuck");
        std::printf("autoplay: stuck in scene %d %s\n", s.index,
                    s.index >= 0 ? game->stepClassName(s.index).c_str() : "(start)");
        std::fflush(stdout);
        return 10 + std::max(s.index, 0);
    }
    if (s.strategy && !advertUp) {
        AutoplayContext context{runtime, game, game->mainClip(), s.index, now - s.enteredAt, s.pass};
        try {
            if (passGate(context)) return std::nullopt;
            s.strategy->step(context);
        } catch (const std::exception& e) {
            rt::trace(std::string("autoplay: ") + e.what());
        }
    }
    return std::nullopt;
}

int runAutoplay(rt::Runtime& runtime, const std::string& snapshotDir) {
    AutoplayRun run(runtime, snapshotDir);
    for (;;)
        if (auto code = run.step()) return *code;
}

} // namespace game
