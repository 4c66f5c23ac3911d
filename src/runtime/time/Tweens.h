#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/time/Easing.h"

namespace rt {

class Runtime;

struct TweenOptions {
    double delay = 0; // seconds
    Ease ease = ease::quadOut;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    // A quadratic path: each property moves from start to end bending towards its control value.
    std::map<std::string, double> control;
};

// Property tweens on named real properties of an Object (x, y, scaleX, scaleY, alpha, rotation,
// volume...). A new tween of a property replaces a running tween of that property on the same
// object (a delayed tween takes them over when its delay ends; a tween left with no property is
// dropped without its completion). A running tween keeps its target and callbacks alive. Advanced by elapsed time in tick
// step 7.
class Tweens {
public:
    using Props = std::map<std::string, double>;

    // The current runtime's engine, made on first use; it advances in tick step 7.
    static Tweens& current();

    // Tweens the current runtime's engine.
    static unsigned to(const std::shared_ptr<Object>& target, double seconds, Props to, TweenOptions options = {});
    static unsigned from(const std::shared_ptr<Object>& target, double seconds, Props from, TweenOptions options = {});
    static void killTweensOf(const Object* target);
    static void kill(unsigned id);
    static bool isTweening(const Object* target);

    unsigned add(const std::shared_ptr<Object>& target, double seconds, Props from, Props to, TweenOptions options);
    void advance(double elapsedMs);
    void killOf(const Object* target);
    void killId(unsigned id);
    bool tweening(const Object* target) const;
    size_t count() const { return tweens_.size(); }
    // Drops every tween without callbacks (the runtime's shutdown).
    void clear();

private:
    struct Tween {
        unsigned id;
        std::shared_ptr<Object> target;
        double duration; // ms
        double delay;    // ms left before start
        double elapsed = 0;
        bool started = false;
        Props from;     // filled when the tween starts, for properties without an explicit start
        Props to;
        bool fromGiven;
        TweenOptions options;
        bool dead = false; // killed, overwritten away or completed
    };
    void start(Tween& t);
    void apply(Tween& t, double fraction);
    void remove(const std::shared_ptr<Tween>& t);
    std::vector<std::shared_ptr<Tween>> tweens_;
    unsigned nextId_ = 1;
};

} // namespace rt
