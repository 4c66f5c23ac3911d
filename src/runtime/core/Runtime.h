#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/core/ProductInfo.h"

namespace rt {

class Stage;
class Pointer;
class Application;
class Clock;
class EventDispatcher;
class MovieClip;

struct RuntimeOptions {
    int stageWidth = 1024;
    int stageHeight = 768;
    // The screen the stage is stretched to where no window tells it (0: the stage's size):
    // the device's resolution, and the size snapshots are drawn at.
    int screenWidth = 0, screenHeight = 0;
    double frameRate = 24;
    bool virtualClock = true; // headless: each tick advances the clock by 1000 / frameRate ms
    ProductInfo product{};
};

// Steps of a tick that other runtime parts hook into (design order).
enum class TickPhase {
    Timers,   // 1: due timers, timeouts and intervals
    Deliver,  // 2: finished requests, decoded pictures, ended sounds
    Input,    // 3: window input
    Tweens,   // 7: tweens, before the drag follows the pointer
    Draw,     // 8: drawing the stage
    Shutdown, // not in the tick: the runtime's end, before its singletons go
    Ended,    // not in the tick: after the singletons went (what they saved as they went is written)
};

// Owns the stage, the clock, the tick and the per-runtime singletons, and keeps alive what is
// under way. One runtime is current per thread (the newest one created); each test makes its own.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current(); // throws rt::Error when there is none
    static Runtime* currentOrNull();

    const RuntimeOptions& options() const { return options_; }
    const ProductInfo& product() const { return options_.product; }
    Stage& stage() const { return *stage_; }
    std::shared_ptr<Stage> stagePtr() const { return stage_; }
    Pointer& pointer() const { return *pointer_; }
    Application& application() const { return *application_; }
    Clock& clock() const { return *clock_; }

    // One frame, in the order: timers, deliveries, input, timelines, enterFrame, frame scripts,
    // tweens and drag, drawing.
    void tick();
    // Milliseconds since the runtime started.
    double now() const;
    // Milliseconds the clock moved from the previous tick to this one.
    double frameElapsed() const { return frameElapsed_; }

    // Hooks of other runtime parts; a key replaces an earlier hook with the same key.
    void setTickHook(TickPhase phase, const std::string& key, std::function<void()> hook);
    void removeTickHook(TickPhase phase, const std::string& key);

    // Per-runtime singletons: created on first use, dropped with the runtime.
    template <class T>
    std::shared_ptr<T> singleton(const std::function<std::shared_ptr<T>()>& make) {
        auto& slot = singletons_[singletonKey<T>()];
        if (!slot) slot = make();
        return std::static_pointer_cast<T>(slot);
    }
    template <class T>
    std::shared_ptr<T> singleton() {
        return singleton<T>([] { return std::make_shared<T>(); });
    }
    template <class T>
    void resetSingleton() { singletons_.erase(singletonKey<T>()); }
    // A singleton that works in one tick step (`step(T&)`) and is wound up by `shutdown(T&)` when
    // the runtime ends, before the singletons go. The hooks do not keep it alive.
    template <class T, class Step, class Shutdown>
    T& steppedSingleton(TickPhase phase, const std::string& key, Step step, Shutdown shutdown) {
        return *singleton<T>([&] {
            auto part = std::make_shared<T>();
            std::weak_ptr<T> weak = part;
            setTickHook(phase, key, [weak, step] {
                if (auto p = weak.lock()) step(*p);
            });
            setTickHook(TickPhase::Shutdown, key, [weak, shutdown] {
                if (auto p = weak.lock()) shutdown(*p);
            });
            return part;
        });
    }

    // Keeps something alive until released (a helper that must outlive its creator).
    void keepAlive(const void* key, std::shared_ptr<void> object);
    void release(const void* key);

    // Broadcast registry for "enterFrame", "activate", "deactivate".
    void registerBroadcast(const std::string& type, const std::shared_ptr<EventDispatcher>& dispatcher);
    void broadcast(const std::string& type);

    // Debug log sink; default writes to stderr.
    void setTraceSink(TraceSink sink) { traceSink_ = std::move(sink); }
    const TraceSink& traceSink() const { return traceSink_; }

    // Set by Application::exit.
    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }
    void requestExit(int code) { exitRequested_ = true; exitCode_ = code; }

    unsigned long frameCount() const { return frameCount_; }

private:
    void runHooks(TickPhase phase);
    void advanceClips();

    RuntimeOptions options_;
    Runtime* previous_;
    std::unique_ptr<Clock> clock_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<Pointer> pointer_;
    std::shared_ptr<Application> application_;
    std::map<TickPhase, std::vector<std::pair<std::string, std::function<void()>>>> hooks_;
    // Keyed by address, not typeid: clang's type names of two files' unnamed-namespace
    // types compare equal, which would hand one file the other's singleton.
    template <class T>
    static const void* singletonKey() {
        static const char key = 0;
        return &key;
    }
    std::map<const void*, std::shared_ptr<void>> singletons_;
    std::map<const void*, std::shared_ptr<void>> kept_;
    std::map<std::string, std::vector<std::weak_ptr<EventDispatcher>>> broadcast_;
    TraceSink traceSink_;
    bool exitRequested_ = false;
    int exitCode_ = 0;
    unsigned long frameCount_ = 0;
    double lastTickAt_ = 0; // clock time of the previous tick
    double frameElapsed_ = 0;
    std::vector<std::shared_ptr<MovieClip>> advanced_; // clips of step 4, for their scripts in step 6
};

} // namespace rt
