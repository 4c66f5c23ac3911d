/*
 * Animates numeric properties of objects, found by name, over time. Both to and from build a
 * record through add; start then fills in missing start values and takes the properties away from
 * older running tweens of the same target. On each tweens step advance uses up the delay, starts
 * the tween if needed, adds the elapsed time, writes the values through apply and runs the
 * callbacks. Removal also marks a tween dead, because advance walks a copy of the list and must
 * skip those that left it meanwhile.
 */
#include "runtime/time/Tweens.h"

#include <algorithm>

#include "runtime/core/Runtime.h"
#include "runtime/core/Guard.h"

namespace rt {

Tweens& Tweens::current() {
    Runtime& runtime = Runtime::current();
    return runtime.steppedSingleton<Tweens>(
        TickPhase::Tweens, "rt.tweens", [&runtime](Tweens& tweens) { tweens.advance(runtime.frameElapsed()); },
        [](Tweens& tweens) { tweens.clear(); });
}

unsigned Tweens::to(const std::shared_ptr<Object>& target, double seconds, Props to, TweenOptions options) {
    return current().add(target, seconds, {}, std::move(to), std::move(options));
}

unsigned Tweens::from(const std::shared_ptr<Object>& target, double seconds, Props from, TweenOptions options) {
    if (!target) return 0;
    Props to;
    for (const auto& [name, value] : from) {
        // The current values become the end values, so they must be read before add writes the
        // start values. With x at 50, from {x: 0} jumps to 0 and runs back to 50. A property that
        // cannot be read gets no end value and is not animated.
        if (auto current = target->getProperty(name)) to[name] = *current;
    }
    return current().add(target, seconds, std::move(from), std::move(to), std::move(options));
}

void Tweens::killTweensOf(const Object* target) {
    if (Runtime::currentOrNull()) current().killOf(target);
}

void Tweens::kill(unsigned id) {
    if (Runtime::currentOrNull()) current().killId(id);
}

bool Tweens::isTweening(const Object* target) {
    return Runtime::currentOrNull() && current().tweening(target);
}

unsigned Tweens::add(const std::shared_ptr<Object>& target, double seconds, Props from, Props to,
                     TweenOptions options) {
    if (!target) {
        trace("[tweens] a tween without a target is skipped");
        return 0;
    }
    auto t = std::make_shared<Tween>();
    t->id = nextId_++;
    t->target = target;
    t->duration = std::max(0.0, seconds * 1000);
    t->delay = std::max(0.0, options.delay * 1000);
    t->fromGiven = !from.empty();
    t->from = std::move(from);
    t->to = std::move(to);
    t->options = std::move(options);
    if (!t->options.ease) t->options.ease = ease::quadOut;
    tweens_.push_back(t);
    // A from-tween shows its start values at once, even while it waits for its delay.
    if (t->fromGiven) {
        for (const auto& [name, value] : t->from) target->setProperty(name, value);
    }
    // Without a delay the start values are read now; otherwise they are read when the delay ends,
    // so changes made during the wait count.
    if (t->delay <= 0) start(*t);
    return t->id;
}

void Tweens::start(Tween& t) {
    t.started = true;
    for (const auto& [name, end] : t.to) {
        // A property that cannot be read starts at its end value and so holds still.
        if (!t.from.count(name)) t.from[name] = t.target->getProperty(name).value_or(end);
    }
    // Overwrite: the newest tween of a property owns it; older running tweens lose it.
    std::vector<std::shared_ptr<Tween>> emptied;
    for (const auto& other : tweens_) {
        // Tweens still waiting for their delay are left alone: they take the property over when
        // they start.
        if (other.get() == &t || other->dead || !other->started || other->target != t.target) continue;
        for (const auto& [name, end] : t.to) {
            other->to.erase(name);
            other->from.erase(name);
        }
        // An older tween of x and y that loses x goes on with y; one that had only x is removed
        // without its onComplete. They are gathered first because remove changes the list being
        // walked.
        if (other->to.empty()) emptied.push_back(other);
    }
    for (const auto& other : emptied) remove(other);
}

void Tweens::apply(Tween& t, double fraction) {
    // At the end the curve is bypassed and the exact end value is written, free of rounding.
    const double u = fraction >= 1 ? 1 : t.options.ease(fraction);
    for (const auto& [name, end] : t.to) {
        double value = end;
        if (fraction < 1) {
            const double start = t.from.count(name) ? t.from.at(name) : end;
            auto control = t.options.control.find(name);
            if (control != t.options.control.end()) {
                const double v = 1 - u;
                // A quadratic Bézier curve, pulled towards the control value without having to
                // reach it: from 0 to 0 with control 100, the value at u = 0.5 is 50.
                value = v * v * start + 2 * v * u * control->second + u * u * end;
            } else {
                value = start + (end - start) * u;
            }
        }
        t.target->setProperty(name, value);
    }
}

void Tweens::advance(double elapsedMs) {
    // A snapshot: callbacks may start or kill tweens; new ones begin with the next advance.
    const auto running = tweens_;
    for (const auto& t : running) {
        if (t->dead) continue;
        double step = elapsedMs;
        if (t->delay > 0) {
            t->delay -= step;
            if (t->delay > 0) continue;
            // Time beyond the delay counts towards the tween: with 10 ms left and a 16 ms step, it
            // starts 6 ms in.
            step = -t->delay;
            t->delay = 0;
        }
        if (!t->started) {
            start(*t);
            if (t->dead) continue;
        }
        t->elapsed += step;
        // A zero duration completes on its first advance and avoids dividing by zero.
        const double fraction = t->duration <= 0 ? 1 : std::min(1.0, t->elapsed / t->duration);
        apply(*t, fraction);
        if (t->options.onUpdate) {
            auto onUpdate = t->options.onUpdate;
            runGuarded("error in a tween update", onUpdate);
        }
        // The update callback may have killed the tween, and a killed tween does not report
        // completion.
        if (fraction >= 1 && !t->dead) {
            // Removed before the callback, so onComplete no longer finds this tween in the list
            // and can start another on the same target.
            remove(t);
            if (t->options.onComplete) {
                auto onComplete = t->options.onComplete;
                runGuarded("error in a tween completion", onComplete);
            }
        }
    }
}

void Tweens::remove(const std::shared_ptr<Tween>& t) {
    t->dead = true;
    std::erase(tweens_, t);
}

void Tweens::killOf(const Object* target) {
    std::vector<std::shared_ptr<Tween>> doomed;
    for (const auto& t : tweens_)
        if (t->target.get() == target) doomed.push_back(t);
    for (const auto& t : doomed) remove(t);
}

void Tweens::killId(unsigned id) {
    auto it = std::find_if(tweens_.begin(), tweens_.end(), [id](const auto& t) { return t->id == id; });
    if (it != tweens_.end()) remove(*it);
}

bool Tweens::tweening(const Object* target) const {
    // Tweens still waiting for their delay count too.
    return std::any_of(tweens_.begin(), tweens_.end(), [target](const auto& t) { return t->target.get() == target; });
}

void Tweens::clear() {
    auto all = std::move(tweens_);
    tweens_.clear();
    // An advance in progress still holds these in its copy, and the mark makes it skip them.
    for (const auto& t : all) t->dead = true;
}

} // namespace rt
