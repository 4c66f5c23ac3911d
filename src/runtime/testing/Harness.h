#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"

namespace rt::testing {

// Options for a frame rate that divides 1000, so that each tick is an exact number of ms.
inline RuntimeOptions atFrameRate(double fps) {
    RuntimeOptions options;
    options.frameRate = fps;
    return options;
}

// A fresh headless runtime with a virtual clock, scripted pointer and keys, and the debug log
// captured. Pointer and key calls dispatch at once.
class Harness {
public:
    explicit Harness(RuntimeOptions options = {});
    ~Harness();

    Runtime& runtime() { return *runtime_; }
    Stage& stage() { return runtime_->stage(); }
    std::shared_ptr<Stage> stagePtr() { return runtime_->stagePtr(); }

    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> child) {
        stagePtr()->addChild(child);
        return child;
    }

    void tick(int frames = 1);
    // From now on each tick waits for the wall clock to catch up with the virtual one, so that
    // a real server's answers arrive at the virtual times they would in play.
    void followWallClock();
    // Runs ticks until at least `ms` of virtual time have passed.
    void advance(double ms);
    double now() const;

    void pointerMove(double x, double y);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    void click(double x, double y); // down then up at the same point
    // Press at `from`, move in `steps` even steps to `to` (one tick each), release.
    void drag(double fromX, double fromY, double toX, double toY, int steps = 10);

    void keyDown(unsigned keyCode);
    void keyUp(unsigned keyCode);
    void pressKey(unsigned keyCode); // down then up
    void focusLost();
    void focusBack();

    // A descendant of the stage by instance names, "a.b.c" (or "a/b/c"); null when a step is
    // missing or the object is not a T.
    template <class T = DisplayObject>
    std::shared_ptr<T> find(const std::string& path) {
        return std::dynamic_pointer_cast<T>(findObject(path));
    }
    std::shared_ptr<DisplayObject> findObject(const std::string& path);

    // Everything traced since the harness started (or since clearLog), one entry per trace().
    // Set PUPPY_TEST_TRACE=1 to also echo it to stderr.
    const std::vector<std::string>& log() const { return log_; }
    bool logContains(const std::string& fragment) const;
    std::string logText() const;
    void clearLog() { log_.clear(); }

private:
    void tickOnce();
    std::unique_ptr<Runtime> runtime_;
    std::vector<std::string> log_;
    std::optional<std::pair<std::chrono::steady_clock::time_point, double>> wallStart_;
};

} // namespace rt::testing
