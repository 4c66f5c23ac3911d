#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "runtime/core/EventDispatcher.h"

namespace rt {

class Runtime;

// Fires "timer" every delay ms, repeatCount times (0 = forever), then "timerComplete".
// A running timer is kept alive by the runtime.
class Timer : public EventDispatcher {
public:
    explicit Timer(double delayMs, int repeatCount = 0);
    ~Timer() override;

    void start();
    void stop();
    void reset(); // stops and sets currentCount to 0
    bool running() const { return running_; }
    int currentCount() const { return count_; }
    double delay() const { return delay_; }
    void setDelay(double ms);
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int n) { repeatCount_ = n; }

private:
    friend class TimerQueue;
    double dueAt() const { return due_; }
    void fire();

    double delay_;
    int repeatCount_;
    int count_ = 0;
    bool running_ = false;
    double due_ = 0;
};

// The runtime's due list: timers and timeouts fire earliest first (tick step 1).
class TimerQueue {
public:
    // The current runtime's queue, made on first use; it fires in tick step 1.
    static TimerQueue& current();

    void schedule(const std::shared_ptr<Timer>& timer);
    void unschedule(const Timer* timer);
    void fireDue(double now);

    unsigned setTimeout(std::function<void()> fn, double ms);
    unsigned setInterval(std::function<void()> fn, double ms);
    void clear(unsigned id);

    // Drops everything scheduled (the runtime's shutdown).
    void clearAll();
    size_t size() const { return timers_.size() + calls_.size(); }

    // Most firings in one fireDue, so that a zero-delay interval cannot hang a tick.
    static constexpr int kMaxFiringsPerTick = 1000;

private:
    struct Call {
        unsigned id;
        double due;
        double interval; // 0 for a timeout
        std::function<void()> fn;
        unsigned long order;
    };
    struct Scheduled {
        std::shared_ptr<Timer> timer;
        unsigned long order;
    };
    unsigned add(std::function<void()> fn, double ms, bool repeat);
    std::vector<Scheduled> timers_;
    std::vector<Call> calls_;
    unsigned nextId_ = 1;
    unsigned long nextOrder_ = 0;
};

// Free functions on the current runtime, as the game's code uses them.
unsigned setTimeout(std::function<void()> fn, double ms);
void clearTimeout(unsigned id);
unsigned setInterval(std::function<void()> fn, double ms);
void clearInterval(unsigned id);

} // namespace rt
