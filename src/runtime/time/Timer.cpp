/*
 * Keeps a runtime's timers and timed calls in two unsorted lists and fires what is due, earliest
 * first, on the runtime's clock. A Timer carries its own due time and count and joins the queue
 * through start, while setTimeout and setInterval store bare callbacks there. On each timers step
 * fireDue picks one due item at a time, and the item's next due time or its removal is settled
 * before its callback runs. Both lists take order numbers from one counter, so items due at the
 * same moment fire in the order they were scheduled.
 */
#include "runtime/time/Timer.h"

#include <algorithm>

#include "runtime/core/Error.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Guard.h"

namespace rt {

namespace {
// A period below this is treated as this, so catching up stays bounded.
constexpr double kMinPeriodMs = 1;

double nowOrZero() {
    Runtime* runtime = Runtime::currentOrNull();
    return runtime ? runtime->now() : 0;
}
} // namespace

TimerQueue& TimerQueue::current() {
    Runtime& runtime = Runtime::current();
    return runtime.steppedSingleton<TimerQueue>(
        TickPhase::Timers, "rt.timers", [&runtime](TimerQueue& queue) { queue.fireDue(runtime.now()); },
        [](TimerQueue& queue) { queue.clearAll(); });
}

Timer::Timer(double delayMs, int repeatCount) : delay_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() = default;

void Timer::start() {
    if (running_) return;
    auto self = std::dynamic_pointer_cast<Timer>(weak_from_this().lock());
    // The queue shares ownership of a running timer, which a timer on the stack or in a unique_ptr
    // cannot give.
    if (!self) throw Error("Timer::start: a timer must be held by a std::shared_ptr");
    running_ = true;
    due_ = nowOrZero() + std::max(delay_, kMinPeriodMs);
    TimerQueue::current().schedule(self);
}

void Timer::stop() {
    if (!running_) return;
    running_ = false;
    // This may release the last reference to the timer, so no member may be touched after it.
    if (Runtime::currentOrNull()) TimerQueue::current().unschedule(this);
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::setDelay(double ms) {
    delay_ = ms;
    // The wait starts afresh from now: 300 ms into a 1000 ms delay, setDelay(500) makes the timer
    // fire at 800 ms.
    if (running_) due_ = nowOrZero() + std::max(delay_, kMinPeriodMs);
}

void Timer::fire() {
    if (!running_) return;
    ++count_;
    // The next due time counts from the previous one, so a slow frame does not drift the timer.
    due_ += std::max(delay_, kMinPeriodMs);
    const bool last = repeatCount_ > 0 && count_ >= repeatCount_;
    // Stopped before the events go out, so a listener sees running() as false and can call start()
    // again. With repeatCount 3, this happens on the third firing, and "timerComplete" follows
    // that firing's "timer".
    if (last) stop();
    dispatchEvent(TimerEvent(TimerEvent::TIMER));
    if (last) dispatchEvent(TimerEvent(TimerEvent::TIMER_COMPLETE));
}

void TimerQueue::schedule(const std::shared_ptr<Timer>& timer) {
    for (const auto& s : timers_)
        if (s.timer == timer) return;
    timers_.push_back({timer, nextOrder_++});
}

void TimerQueue::unschedule(const Timer* timer) {
    std::erase_if(timers_, [timer](const Scheduled& s) { return s.timer.get() == timer; });
}

// An item late by several periods fires once for each. With now at 100, an interval of 30 due at
// 40 fires for 40, 70 and 100, then waits for 130.
void TimerQueue::fireDue(double now) {
    for (int firings = 0; firings < kMaxFiringsPerTick; ++firings) {
        // The earliest due item; ties go to the one scheduled first. Rescanned after each firing
        // because a callback may add, clear or restart anything.
        const Scheduled* bestTimer = nullptr;
        const Call* bestCall = nullptr;
        double bestDue = 0;
        unsigned long bestOrder = 0;
        // Rejects what is not yet due, accepts the first candidate, and after that only an earlier
        // one or an equal one with a lower order.
        auto better = [&](double due, unsigned long order) {
            if (due > now) return false;
            if (!bestTimer && !bestCall) return true;
            return due < bestDue || (due == bestDue && order < bestOrder);
        };
        for (const auto& s : timers_) {
            if (s.timer->running() && better(s.timer->dueAt(), s.order)) {
                bestTimer = &s;
                bestCall = nullptr;
                bestDue = s.timer->dueAt();
                bestOrder = s.order;
            }
        }
        for (const auto& c : calls_) {
            if (better(c.due, c.order)) {
                bestCall = &c;
                bestTimer = nullptr;
                bestDue = c.due;
                bestOrder = c.order;
            }
        }
        if (bestTimer) {
            auto timer = bestTimer->timer; // alive through its own listeners
            timer->fire();
        } else if (bestCall) {
            auto fn = bestCall->fn; // a copy: the callback may clear its own entry
            const unsigned id = bestCall->id;
            if (bestCall->interval > 0) {
                auto it = std::find_if(calls_.begin(), calls_.end(), [id](const Call& c) { return c.id == id; });
                // Moved on before the call, since the callback may clear this interval and leave
                // no entry to update.
                it->due += it->interval;
            } else {
                // Erasing the entry invalidates bestCall, which is why the function and id were
                // copied out above.
                clear(id);
            }
            if (fn) runGuarded("error in a timed call", fn);
        } else {
            return;
        }
    }
    // Items not reached keep their past due times, so the next call finds them first.
    trace("[timers] too many firings in one frame; the rest waits for the next frame");
}

unsigned TimerQueue::add(std::function<void()> fn, double ms, bool repeat) {
    const unsigned id = nextId_++;
    // A timeout may wait 0 ms, but an interval is held to at least 1. The stored interval is
    // therefore 0 only for a timeout, which is how fireDue tells them apart.
    const double period = std::max(ms, repeat ? kMinPeriodMs : 0.0);
    calls_.push_back({id, nowOrZero() + period, repeat ? period : 0, std::move(fn), nextOrder_++});
    return id;
}

unsigned TimerQueue::setTimeout(std::function<void()> fn, double ms) { return add(std::move(fn), ms, false); }

unsigned TimerQueue::setInterval(std::function<void()> fn, double ms) { return add(std::move(fn), ms, true); }

void TimerQueue::clear(unsigned id) {
    std::erase_if(calls_, [id](const Call& c) { return c.id == id; });
}

void TimerQueue::clearAll() {
    // Moved out first: destroying a timer or a callback may reach back into the queue.
    auto timers = std::move(timers_);
    auto calls = std::move(calls_);
    timers_.clear();
    calls_.clear();
    // Clears the running flag, so a timer that is still held elsewhere can be started again.
    for (auto& s : timers) s.timer->stop();
}

unsigned setTimeout(std::function<void()> fn, double ms) {
    return TimerQueue::current().setTimeout(std::move(fn), ms);
}

void clearTimeout(unsigned id) {
    if (Runtime::currentOrNull()) TimerQueue::current().clear(id);
}

unsigned setInterval(std::function<void()> fn, double ms) {
    return TimerQueue::current().setInterval(std::move(fn), ms);
}

// Timeouts and intervals share one list and one id counter, so the same removal serves both. An id
// that is no longer listed removes nothing.
void clearInterval(unsigned id) { clearTimeout(id); }

} // namespace rt
