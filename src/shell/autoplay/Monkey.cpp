#include "shell/autoplay/Monkey.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Event.h"
#include "runtime/core/Listener.h"
#include "runtime/core/Pointer.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/render/ArtCache.h"
#include "dialogs/LeaveUi.h"
#include "corvane/Corvane.h"
#include "corvane/moregames/MoreGamesApp.h"
#include "dialogs/ParentalGate.h"
#include "dialogs/PrivacyPolicy.h"
#include "runtime/platform/ads/Simulated.h"
#include "shell/GameMain.h"
#include "shell/StepRegistry.h"
#include "shell/autoplay/AutoplayStrategy.h"
#include "shell/autoplay/GatePlay.h"
#include "shell/autoplay/InputScript.h"
#include "ui/MathUtils.h"

namespace game {

namespace {

// The grown-up gate as a player meets it: mostly passed, as a parent would; now and then a wrong
// number or a tap outside keeps the player in. `r` is a draw of the monkey's.
bool answerGate(AutoplayContext& context, double r) {
    auto gate = ParentalGate::shown();
    if (!gate) return false;
    if (r < 0.6) return passGate(context);
    if (r < 0.8) {
        for (int n = 1; n <= 9; ++n)
            if (auto b = gate->button(n); b && n != gate->answer()[0]) {
                context.click(*b);
                break;
            }
    } else {
        context.click(4, 4);
    }
    return true;
}

// The more-games panel's close button while the panel shows: the scene's player would tap games
// under it for ever.
std::shared_ptr<rt::DisplayObject> moreGamesPanelClose() {
    auto* app = dynamic_cast<corvane::MoreGamesApp*>(corvane::Corvane::moreGamesApp());
    auto* view = app ? app->view() : nullptr;
    if (!view || !view->visible() || !view->skin()->stage()) return nullptr;
    auto head = view->skin()->getChildAs<rt::DisplayObjectContainer>("mcHead");
    return head ? head->getChildByName("btnClose") : nullptr;
}

// What the monkey may have opened over the scene and the scene's player knows nothing of: the
// grown-up gate, the resume or leave panel, the privacy page, the more-games panel, a simulated
// advert or prompt. Taps
// it away, now and then through its way out ("Visit", "Rate"); true while one is up.
bool clearOverlays(AutoplayContext& context, double r) {
    if (answerGate(context, r)) return true;
    auto& app = context.runtime.application();
    if (!app.active()) {
        // Back from where the gate let the player go, as input, so that a replay comes back too.
        if (context.input) context.input->give({0, InputEvent::Kind::FocusBack, 0, 0, 0});
        else app.activate();
        return true;
    }
    auto& stage = context.runtime.stage();
    std::shared_ptr<rt::DisplayObject> target;
    if (auto layer = stage.getChildAs<rt::DisplayObjectContainer>(rt::ads::SIM_LAYER))
        if (auto shown = layer->getChildAs<rt::DisplayObjectContainer>(rt::ads::SIM_OVERLAY)) {
            if (r < 0.2) target = shown->getChildByName(rt::ads::SIM_VISIT);
            if (r < 0.2 && !target) target = shown->getChildByName(rt::ads::SIM_RATE);
            if (!target) target = shown->getChildByName(rt::ads::SIM_CLOSE);
            if (!target) target = shown->getChildByName(rt::ads::SIM_LATER);
        }
    auto leave = context.game ? context.game->leaveui : nullptr;
    if (!target && leave && leave->stage()) {
        if (leave->resumeOn) target = leave->getChildByName("resume_ui");
        else if (auto panel = leave->getChildAs<rt::DisplayObjectContainer>("leave_ui")) target = panel->getChildByName("leaveui_no");
    }
    if (auto privacy = PrivacyPolicy::INS(); !target && privacy->stage() && privacy->visible())
        target = privacy->getChildByName("btnClose");
    if (!target) target = moreGamesPanelClose();
    if (!target) return false;
    context.click(*target);
    return true;
}


constexpr double kStuckMs = 60000;         // of the built-in player's time in one scene
constexpr double kMonkeyPerSceneMs = 15000; // then the built-in player takes over until the scene changes

using Kind = InputEvent::Kind;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes: 204800 becomes 200 MB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double residentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    // statm counts in pages, and the second number is the resident part: 25600 pages of 4096 bytes
    // are 100 MB.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What both the monkey and the replay watch: ticks that raise, error lines in the log, scenes.
class RunWatch {
public:
    RunWatch(rt::Runtime& runtime, const char* who) : m_runtime(runtime), m_who(who), m_previous(runtime.traceSink()) {
        runtime.setTraceSink([this](const std::string& line) {
            if (!m_error && line.rfind("error", 0) == 0) m_error = line;
            if (m_previous) m_previous(line);
            else rt::traceToStandardError(line);
        });
        // The back key leaves the game; the player comes straight back, and the run goes on.
        runtime.application().addEventListener(rt::Event::EXITING, m_stayListener);
    }
    ~RunWatch() {
        m_runtime.application().removeEventListener(rt::Event::EXITING, m_stayListener);
        m_runtime.setTraceSink(m_previous);
    }

    // One tick; false once something failed (see failure()).
    bool tick() {
        try {
            m_runtime.tick();
        } catch (const std::exception& e) {
            m_failure = std::string("an error raised out of the tick: ") + e.what();
            return false;
        }
        // Also catches an error logged between ticks, while input was being given: m_error stays
        // set until the next tick looks at it.
        if (m_error) m_failure = "an error line in the log: " + *m_error;
        return !m_failure;
    }
    // True when a new scene has been entered since the last call.
    bool sceneChanged() {
        auto game = GameMain::current();
        auto step = game ? game->gameStep() : nullptr;
        if (!step || step == m_scene) return false;
        // Holding the scene keeps its address from being used again, so a new scene cannot be
        // mistaken for the old one.
        m_scene = step;
        m_index = game->currentStep();
        ++m_scenes;
        std::printf("%s: scene %d %s\n", m_who, m_index, game->stepClassName(m_index).c_str());
        std::fflush(stdout);
        return true;
    }
    void fail(std::string why) { m_failure = std::move(why); }
    const std::optional<std::string>& failure() const { return m_failure; }
    int index() const { return m_index; }
    int scenes() const { return m_scenes; }

private:
    rt::Runtime& m_runtime;
    const char* m_who;
    rt::TraceSink m_previous;
    std::optional<std::string> m_error;
    std::optional<std::string> m_failure;
    // Kept as a member because the destructor needs the same listener to remove it.
    rt::Listener m_stayListener = rt::Listener::function("monkey-stays", [](rt::Event& e) { e.preventDefault(); });
    std::shared_ptr<IGameStep> m_scene;
    int m_index = -1;
    int m_scenes = 0;
};

// Random input of every kind the player can give. What takes the game away (its own focus
// loss, a followed advert, the leave panel's yes) the monkey undoes a little later, as a person
// coming back would, so that a long run goes on measuring the game.
class Monkey {
public:
    Monkey(rt::Runtime& runtime, InputRecorder& input, uint64_t seed) : m_runtime(runtime), m_input(input), m_rng(seed) {
        runtime.application().addEventListener(rt::Event::EXITING, m_leftListener);
    }
    ~Monkey() { m_runtime.application().removeEventListener(rt::Event::EXITING, m_leftListener); }
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    void step() {
        const double r = uniform();
        if (away()) {
            if (r < 0.05) comeBack();
            return;
        }
        if (m_runtime.pointer().isDown()) {
            if (r < 0.6) dragStep();
            else if (r < 0.7) give(Kind::Up, m_x, m_y);
            return;
        }
        if (r < 0.08) {
            moveTo(uniform() * width(), uniform() * height());
            give(Kind::Down, m_x, m_y);
        } else if (r < 0.2) {
            moveTo(uniform() * width(), uniform() * height());
        } else if (r < 0.21) {
            give(Kind::Up, uniform() * width(), uniform() * height()); // a release with nothing pressed
        } else if (r < 0.214) {
            static constexpr unsigned keys[] = {rt::Keyboard::BACK, rt::Keyboard::MENU, rt::Keyboard::ESCAPE};
            const unsigned key = keys[static_cast<size_t>(uniform() * 3) % 3];
            giveKey(Kind::KeyDown, key);
            giveKey(Kind::KeyUp, key);
        } else if (r < 0.216) {
            give(Kind::FocusLost);
            m_focusLost = true;
        }
    }

    // Leaves nothing held, and the game in front, for the built-in player.
    void letGo() {
        if (away()) comeBack();
        if (m_runtime.pointer().isDown()) give(Kind::Up, m_x, m_y);
    }

    // The game is not in front: the monkey sent it away, or something it pressed did.
    bool away() const { return m_focusLost || m_left || !m_runtime.application().active(); }

    double uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng); }

private:
    double width() const { return m_runtime.stage().stageWidth(); }
    double height() const { return m_runtime.stage().stageHeight(); }
    void give(Kind kind, double x = 0, double y = 0) { m_input.give({0, kind, x, y, 0}); }
    void giveKey(Kind kind, unsigned key) { m_input.give({0, kind, 0, 0, key}); }
    void comeBack() {
        give(Kind::FocusBack);
        m_focusLost = false;
        m_left = false;
    }
    void moveTo(double x, double y) {
        m_x = x;
        m_y = y;
        give(Kind::Move, x, y);
    }
    void dragStep() {
        const double step = 40;
        moveTo(std::clamp(m_x + (uniform() - 0.5) * step, 0.0, width()), std::clamp(m_y + (uniform() - 0.5) * step, 0.0, height()));
    }

    rt::Runtime& m_runtime;
    InputRecorder& m_input;
    std::mt19937_64 m_rng;
    double m_x = 0, m_y = 0;
    bool m_focusLost = false;
    bool m_left = false; // the game was left (RunWatch keeps it running) and has not been started again
    rt::Listener m_leftListener = rt::Listener::function("monkey-left", [this](rt::Event&) { m_left = true; });
};

// Memory once a minute of game time: resident, the heap in use, the part of it the art cache
// holds (bounded by its budget) and the monkey's own record of the run (growing with it), to
// tell a leak from the cache filling up.
class MemoryLog {
public:
    explicit MemoryLog(double startMs) : m_next(startMs + kEveryMs) {}
    void sample(double nowMs, size_t recordBytes) {
        if (nowMs < m_next) return;
        const auto heap = mallinfo2();
        m_resident.push_back(residentMegabytes());
        m_heap.push_back(megabytes(heap.uordblks + heap.hblkhd));
        m_artCache.push_back(megabytes(rt::ArtCache::current().bytes()));
        m_record.push_back(megabytes(recordBytes));
        m_next += kEveryMs;
    }
    void print(const char* who) const {
        line(who, "resident memory", m_resident);
        line(who, "heap in use", m_heap);
        line(who, "art cache", m_artCache);
        line(who, "input record", m_record);
    }

private:
    static void line(const char* who, const char* what, const std::vector<double>& megabytes) {
        if (megabytes.empty()) return;
        std::printf("%s: %s by game minute (MB):", who, what);
        for (double mb : megabytes) std::printf(" %.1f", mb);
        std::printf("\n");
    }
    static double megabytes(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }
    static constexpr double kEveryMs = 60000;
    double m_next;
    std::vector<double> m_resident, m_heap, m_artCache, m_record;
};

int failed(const char* who, const RunWatch& watch, long tick, const MemoryLog* memory = nullptr) {
    std::printf("%s: FAILED at tick %ld in scene %d: %s\n", who, tick, watch.index(), watch.failure()->c_str());
    if (memory) memory->print(who);
    std::printf("%s: peak memory %.1f MB\n", who, peakMegabytes());
    std::fflush(stdout);
    return 1;
}

} // namespace

void seedGameRandom(uint64_t seed) {
    // Shared because the function may be copied: all copies then advance one engine. The seed is
    // altered so that the game's sequence differs from the monkey's, which starts from the plain
    // seed.
    auto engine = std::make_shared<std::mt19937_64>(seed ^ 0x9E3779B97F4A7C15ull);
    MathUtils::setRandomSource([engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); });
}

int runMonkey(rt::Runtime& runtime, const MonkeyOptions& options) {
    seedGameRandom(options.seed);
    RunWatch watch(runtime, "monkey");
    InputRecorder input(runtime);
    Monkey monkey(runtime, input, options.seed);
    std::unique_ptr<AutoplayStrategy> strategy;
    bool playerTurn = false;
    double sceneStart = runtime.now(), playerMs = 0, turnEnds = runtime.now();
    const double endMs = runtime.now() + options.seconds * 1000;
    std::optional<double> settledMegabytes;
    MemoryLog memory(runtime.now());
    long tick = 0;

    for (; runtime.now() < endMs && !runtime.exitRequested(); ++tick) {
        input.setTick(tick);
        const double now = runtime.now();
        if (watch.sceneChanged()) {
            strategy = StepRegistry::makePlayer(watch.index());
            sceneStart = now;
            playerMs = 0;
            playerTurn = false;
        }
        // Turns of a few seconds; past its share of a scene the monkey waits for the next one.
        if (now >= turnEnds || (!playerTurn && now - sceneStart > kMonkeyPerSceneMs)) {
            playerTurn = now - sceneStart > kMonkeyPerSceneMs || monkey.uniform() < 0.4;
            if (playerTurn) monkey.letGo();
            turnEnds = now + 2000 + 6000 * monkey.uniform();
        }
        if (playerTurn && monkey.away()) monkey.letGo(); // the player's press took the game away
        if (playerTurn && strategy) {
            auto game = GameMain::current();
            AutoplayContext context{runtime, game, game ? game->mainClip() : nullptr, watch.index(), now - sceneStart, 1, &input};
            try {
                if (!clearOverlays(context, monkey.uniform())) strategy->step(context);
            } catch (const std::exception& e) {
                watch.fail(std::string("the built-in player failed: ") + e.what());
            }
        } else if (!playerTurn) {
            monkey.step();
        }
        if (playerTurn) playerMs += 1000.0 / runtime.stage().frameRate();
        if (playerMs > kStuckMs) watch.fail("scene stuck for a minute of the built-in player's time");
        if (watch.failure() || !watch.tick()) {
            InputScript script{options.seed, input.events(), tick + 1, watch.index(), *watch.failure()};
            if (!options.recordFile.empty()) script.save(options.recordFile);
            const auto file = options.failureFile.empty() ? std::filesystem::path("monkey-" + std::to_string(options.seed) + ".input")
                                                          : options.failureFile;
            if (script.save(file)) std::printf("monkey: the run's input is in %s\n", file.string().c_str());
            return failed("monkey", watch, tick, &memory);
        }
        if (!settledMegabytes && runtime.now() > 10000) settledMegabytes = residentMegabytes();
        memory.sample(runtime.now(), input.events().capacity() * sizeof(InputEvent));
    }
    if (!options.recordFile.empty() && !InputScript{options.seed, input.events(), tick, -1, {}}.save(options.recordFile))
        std::printf("monkey: cannot write %s\n", options.recordFile.string().c_str());
    std::printf("monkey: seed %llu, %ld ticks, %d scenes entered, memory %.1f MB after 10 s and %.1f MB at the end, peak %.1f MB\n",
                static_cast<unsigned long long>(options.seed), tick, watch.scenes(), settledMegabytes.value_or(0),
                residentMegabytes(), peakMegabytes());
    memory.print("monkey");
    std::fflush(stdout);
    return 0;
}

int runReplay(rt::Runtime& runtime, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::printf("replay: cannot read %s\n", file.string().c_str());
        // The codes tell the outcomes apart: 2 for an unusable script, 1 for a failure, 3 for a
        // recorded failure that did not come back, 0 otherwise.
        return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string problem;
    auto script = InputScript::parse(text, problem);
    if (!script) {
        std::printf("replay: %s: %s\n", file.string().c_str(), problem.c_str());
        return 2;
    }
    // Has to come before the first tick, or the game would draw numbers the recorded run never
    // had.
    seedGameRandom(script->seed);
    RunWatch watch(runtime, "replay");
    size_t next = 0;
    for (long tick = 0; tick < script->ticks && !runtime.exitRequested(); ++tick) {
        // Called for its effect: it keeps index() up to date for the messages and the comparison
        // at the end.
        watch.sceneChanged();
        // Gives all inputs of this tick in file order. next only moves forward, which relies on
        // parse() having refused ticks out of order.
        for (; next < script->events.size() && script->events[next].tick == tick; ++next)
            applyInput(runtime, script->events[next]);
        if (!watch.tick()) return failed("replay", watch, tick);
    }
    std::printf("replay: %ld ticks played\n", script->ticks);
    // A failure the replay cannot judge by itself (a stuck scene depends on whose turn it was):
    // reproduced when the replay ends where the recorded run failed.
    if (!script->failure.empty()) {
        if (watch.index() != script->failedScene) {
            std::printf("replay: the recorded failure in scene %d did not come back (now in scene %d)\n",
                        script->failedScene, watch.index());
            return 3;
        }
        watch.fail(script->failure + " (as recorded)");
        // Names the tick the run failed at: a failure at tick 4000 was saved with a length of
        // 4001.
        return failed("replay", watch, script->ticks - 1);
    }
    return 0;
}

} // namespace game
