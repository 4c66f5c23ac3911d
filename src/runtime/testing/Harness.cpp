/*
 * Drives a runtime from a test, with time that moves only when the test ticks it. Pointer, key and
 * focus calls go straight to the runtime without a tick, while tick(), advance() and drag() run
 * frames. Traced text is collected in a log that the test can search.
 */
#include "runtime/testing/Harness.h"

#include <cstdlib>
#include <iostream>
#include <thread>

#include "runtime/core/Application.h"
#include "runtime/core/Pointer.h"

namespace rt::testing {

Harness::Harness(RuntimeOptions options) {
    // Set whatever the caller passed, because the timing methods here count on it.
    options.virtualClock = true;
    runtime_ = std::make_unique<Runtime>(options);
    // Only the variable's presence counts, not its value, and it is read once per harness.
    const bool echo = std::getenv("PUPPY_TEST_TRACE") != nullptr;
    runtime_->setTraceSink([this, echo](const std::string& text) {
        log_.push_back(text);
        if (echo) std::cerr << "[trace] " << text << '\n';
    });
}

// Members are destroyed in reverse order, so log_ would go before runtime_. Ending the runtime
// first keeps the log alive for anything traced while it shuts down.
Harness::~Harness() { runtime_.reset(); }

void Harness::tick(int frames) {
    for (int i = 0; i < frames; ++i) tickOnce();
}

// Stores a pair of matching moments; calling it again starts from a new pair.
void Harness::followWallClock() { wallStart_.emplace(std::chrono::steady_clock::now(), now()); }

void Harness::tickOnce() {
    runtime_->tick();
    if (!wallStart_) return;
    const auto& [wall, virtualAt] = *wallStart_;
    // Waits for a moment counted from the stored pair, so errors don't add up. If the pair was
    // taken at virtual 200 ms and it is now 250, the tick ends 50 ms after the stored wall time.
    std::this_thread::sleep_until(wall + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double, std::milli>(now() - virtualAt)));
}

void Harness::advance(double ms) {
    const double target = now() + ms;
    while (now() < target - 1e-9) tickOnce();
}

double Harness::now() const { return runtime_->now(); }

void Harness::pointerMove(double x, double y) { runtime_->pointer().move(x, y); }
void Harness::pointerDown(double x, double y) { runtime_->pointer().down(x, y); }
void Harness::pointerUp(double x, double y) { runtime_->pointer().up(x, y); }

void Harness::click(double x, double y) {
    pointerMove(x, y);
    pointerDown(x, y);
    pointerUp(x, y);
}

void Harness::drag(double fromX, double fromY, double toX, double toY, int steps) {
    // Avoids a division by zero below. From 0 to 100 in four steps the moves land on 25, 50, 75
    // and 100.
    if (steps < 1) steps = 1;
    pointerMove(fromX, fromY);
    pointerDown(fromX, fromY);
    for (int i = 1; i <= steps; ++i) {
        const double f = static_cast<double>(i) / steps;
        pointerMove(fromX + (toX - fromX) * f, fromY + (toY - fromY) * f);
        tick();
    }
    pointerUp(toX, toY);
}

void Harness::keyDown(unsigned keyCode) { runtime_->application().keyDown(keyCode); }
void Harness::keyUp(unsigned keyCode) { runtime_->application().keyUp(keyCode); }

void Harness::pressKey(unsigned keyCode) {
    keyDown(keyCode);
    keyUp(keyCode);
}

void Harness::focusLost() { runtime_->application().deactivate(); }
void Harness::focusBack() { runtime_->application().activate(); }

std::shared_ptr<DisplayObject> Harness::findObject(const std::string& path) {
    std::shared_ptr<DisplayObject> node = stagePtr();
    size_t start = 0;
    // Empty names are skipped, so an empty path gives the stage itself and doubled or trailing
    // separators do no harm. A step into something that is not a container ends in null.
    while (node && start <= path.size()) {
        const size_t end = path.find_first_of("./", start);
        const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!name.empty()) {
            auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(node);
            node = container ? container->getChildByName(name) : nullptr;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return node;
}

bool Harness::logContains(const std::string& fragment) const {
    // Each entry is searched alone, so a fragment that spans two traces is not found.
    for (const auto& line : log_)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

std::string Harness::logText() const {
    std::string text;
    for (const auto& line : log_) {
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace rt::testing
