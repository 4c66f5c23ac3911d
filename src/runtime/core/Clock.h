#pragma once
#include <chrono>

namespace rt {

// Milliseconds since the runtime started: virtual headless (moved by the tick), real in the window.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual void advance(double ms) = 0; // no effect on a real clock
};

class VirtualClock : public Clock {
public:
    double now() const override { return now_; }
    void advance(double ms) override { now_ += ms; }

private:
    double now_ = 0;
};

class RealClock : public Clock {
public:
    double now() const override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }
    void advance(double) override {}

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Milliseconds since the current runtime started, cut to an integer (0 without a runtime).
int getTimer();

} // namespace rt
