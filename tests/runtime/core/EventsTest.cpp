/*
 * Checks how events travel and how listeners are identified, ordered, removed and kept safe from
 * changes made while an event is being sent. Listeners append labels to a log or raise counters,
 * and the tests compare these after one or more dispatches. Display objects are used for capture
 * and bubbling, plain dispatchers for the rest. Owners are held weakly, so several tests drop an
 * owner or a dispatcher in the middle of its own event. The last test covers handlers and timed
 * calls that throw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Error.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/time/Timer.h"
#include "runtime/testing/Harness.h"

namespace {

using rt::Event;
using rt::EventDispatcher;
using rt::Listener;

// An owner for listeners bound to methods, one taking the event and one without arguments. Both
// raise the same counter, so calls is the sum over both methods.
struct Recorder : rt::Object {
    int calls = 0;
    void onEvent(Event&) { ++calls; }
    void onPlain() { ++calls; }
};

// The text is both the log entry and the listener's key, so using one text twice for the same type
// and phase on a dispatcher gives one listener. The log is captured by reference and must outlive
// the dispatches; the extra function runs after the entry is written.
rt::Listener logTo(std::vector<std::string>& log, std::string text, std::function<void(Event&)> also = {}) {
    return Listener::function(text, [&log, text, also](Event& e) {
        log.push_back(text);
        if (also) also(e);
    });
}

// stage > a > b > c, with capture and bubble listeners on every level.
struct Chain {
    // Declared first, so the harness and its stage exist before the constructor adds a, and are
    // destroyed after the sprites.
    rt::testing::Harness h;
    std::shared_ptr<rt::Sprite> a = std::make_shared<rt::Sprite>(), b = std::make_shared<rt::Sprite>(),
                                c = std::make_shared<rt::Sprite>();
    std::vector<std::string> log;
    Chain() {
        h.add(a);
        a->addChild(b);
        b->addChild(c);
    }
    // Puts two capture and two bubble listeners on each node, labelled like a:cap1 and a:1. The
    // one whose label equals stopAt stops the event; an empty stopAt matches no label.
    void listenAll(const std::string& stopAt, bool immediate) {
        // The returned function copies the label and settings, because it runs at dispatch time,
        // when these locals are gone.
        auto stopper = [stopAt, immediate](const std::string& label) {
            return [label, stopAt, immediate](Event& e) {
                if (label != stopAt) return;
                if (immediate) e.stopImmediatePropagation();
                else e.stopPropagation();
            };
        };
        std::vector<std::pair<std::string, rt::DisplayObject*>> nodes = {
            {"stage", h.stagePtr().get()}, {"a", a.get()}, {"b", b.get()}, {"c", c.get()}};
        for (auto& [name, node] : nodes) {
            for (std::string n : {"1", "2"}) {
                node->addEventListener("ping", logTo(log, name + ":cap" + n, stopper(name + ":cap" + n)), true);
                node->addEventListener("ping", logTo(log, name + ":" + n, stopper(name + ":" + n)));
            }
        }
    }
};

TEST(Propagation, CaptureTargetBubbleAndStopping) {
    struct Case {
        const char* name;
        bool bubbles;
        std::string stopAt;
        bool immediate;
        std::vector<std::string> expected;
    };
    // The capture listeners on c appear in no list: at the target just the ordinary ones run. An
    // ordinary stop lets the second listener of the same node finish, while an immediate stop cuts
    // it off, as a:cap2 shows.
    const std::vector<Case> cases = {
        {"bubbling", true, "", false,
         {"stage:cap1", "stage:cap2", "a:cap1", "a:cap2", "b:cap1", "b:cap2", "c:1", "c:2", "b:1", "b:2", "a:1",
          "a:2", "stage:1", "stage:2"}},
        {"not bubbling", false, "", false,
         {"stage:cap1", "stage:cap2", "a:cap1", "a:cap2", "b:cap1", "b:cap2", "c:1", "c:2"}},
        {"stop in capture finishes the node", true, "a:cap1", false, {"stage:cap1", "stage:cap2", "a:cap1", "a:cap2"}},
        {"stop immediate in capture", true, "a:cap1", true, {"stage:cap1", "stage:cap2", "a:cap1"}},
        {"stop at target", true, "c:1", false,
         {"stage:cap1", "stage:cap2", "a:cap1", "a:cap2", "b:cap1", "b:cap2", "c:1", "c:2"}},
        {"stop immediate while bubbling", true, "b:1", true,
         {"stage:cap1", "stage:cap2", "a:cap1", "a:cap2", "b:cap1", "b:cap2", "c:1", "c:2", "b:1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new chain for each case, since the stopping listeners stay registered and would affect
        // the next one.
        Chain fresh;
        fresh.listenAll(k.stopAt, k.immediate);
        // The event is a named variable so that its phase can be read after the dispatch, when it
        // must be back to None.
        Event e("ping", k.bubbles);
        fresh.c->dispatchEvent(e);
        EXPECT_EQ(fresh.log, k.expected);
        EXPECT_EQ(e.eventPhase(), rt::EventPhase::None);
    }
}

TEST(Propagation, TargetAndCurrentTargetFollowThePath) {
    Chain t;
    auto& a = t.a;
    auto& c = t.c;
    std::vector<std::pair<rt::EventDispatcher*, rt::EventPhase>> seen;
    // The target stays c along the whole path, while the current target is the node whose listener
    // is running.
    auto record = [&](Event& e) {
        EXPECT_EQ(e.target().get(), c.get());
        seen.push_back({e.currentTarget().get(), e.eventPhase()});
    };
    // The same key is used twice on a, once for capture and once for bubbling; these count as two
    // listeners. With the one on c that makes three calls.
    a->addEventListener("ping", Listener::function("r", record), true);
    c->addEventListener("ping", Listener::function("r", record));
    a->addEventListener("ping", Listener::function("r", record));
    c->dispatchEvent(Event("ping", true));
    using P = rt::EventPhase;
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(static_cast<EventDispatcher*>(a.get()), P::Capturing));
    EXPECT_EQ(seen[1], std::make_pair(static_cast<EventDispatcher*>(c.get()), P::AtTarget));
    EXPECT_EQ(seen[2], std::make_pair(static_cast<EventDispatcher*>(a.get()), P::Bubbling));
}

TEST(Dispatcher, HigherPriorityFirstThenRegistrationOrder) {
    auto d = std::make_shared<EventDispatcher>();
    std::vector<std::string> log;
    d->addEventListener("x", logTo(log, "p0"));
    d->addEventListener("x", logTo(log, "p5a"), false, 5);
    d->addEventListener("x", logTo(log, "m1"), false, -1);
    d->addEventListener("x", logTo(log, "p5b"), false, 5);
    d->addEventListener("x", logTo(log, "p0b"));
    d->dispatchEvent(Event("x"));
    // The default priority is 0, so the order is 5, 5, 0, 0, -1, and equal priorities keep the
    // order in which they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"p5a", "p5b", "p0", "p0b", "m1"}));
}

TEST(Dispatcher, PreventDefaultOnlyOnCancelable) {
    auto d = std::make_shared<EventDispatcher>();
    d->addEventListener("x", Listener::function("p", [](Event& e) { e.preventDefault(); }));
    // The third argument makes an event cancelable. dispatchEvent returns false if the default was
    // prevented; on the plain event preventDefault has no effect and the result stays true.
    Event cancelable("x", false, true), plain("x");
    EXPECT_FALSE(d->dispatchEvent(cancelable));
    EXPECT_TRUE(cancelable.isDefaultPrevented());
    EXPECT_TRUE(d->dispatchEvent(plain));
    EXPECT_FALSE(plain.isDefaultPrevented());
}

TEST(Listeners, SameOwnerAndMethodAreOneListener) {
    auto d = std::make_shared<EventDispatcher>();
    auto rec = std::make_shared<Recorder>();
    d->addEventListener("x", Listener(rec, &Recorder::onEvent));
    // The owner is given as a raw pointer here but is still the same object, so this adds no
    // second listener.
    d->addEventListener("x", Listener(rec.get(), &Recorder::onEvent));
    d->addEventListener("x", Listener(rec, &Recorder::onPlain)); // another method: another listener
    d->dispatchEvent(Event("x"));
    // One call from onEvent, although it was added twice, and one from onPlain.
    EXPECT_EQ(rec->calls, 2);

    d->removeEventListener("x", Listener(rec, &Recorder::onEvent));
    d->removeEventListener("x", Listener(rec, &Recorder::onEvent), true); // wrong phase: no effect, no harm
    d->dispatchEvent(Event("x"));
    EXPECT_EQ(rec->calls, 3);

    // Another owner with the same method is a distinct listener.
    auto other = std::make_shared<Recorder>();
    d->addEventListener("x", Listener(other, &Recorder::onPlain));
    d->removeEventListener("x", Listener(rec, &Recorder::onPlain));
    d->dispatchEvent(Event("x"));
    // The listener of rec is gone, so its count stays at 3, and the one of other is called once.
    EXPECT_EQ(rec->calls, 3);
    EXPECT_EQ(other->calls, 1);
}

TEST(Listeners, FunctionsAreIdentifiedByOwnerAndKey) {
    auto d = std::make_shared<EventDispatcher>();
    int calls = 0;
    auto fn = [&](Event&) { ++calls; };
    d->addEventListener("x", Listener::function("k", fn));
    d->addEventListener("x", Listener::function("k", fn));
    auto owner = std::make_shared<Recorder>();
    d->addEventListener("x", Listener::function(owner, "k", fn)); // same key, other owner
    d->dispatchEvent(Event("x"));
    // The key without an owner counts once however often it is added; the same key under an owner
    // counts separately.
    EXPECT_EQ(calls, 2);
    // Matching ignores the function itself, so an empty one will do. The listener with an owner
    // survives this and gives the third call.
    d->removeEventListener("x", Listener::function("k", {}));
    d->dispatchEvent(Event("x"));
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(d->hasEventListener("x"));
    d->removeEventListener("x", Listener::function(owner, "k", {}));
    EXPECT_FALSE(d->hasEventListener("x"));
}

TEST(Listeners, DeadOwnersAreSkippedAndDropped) {
    auto d = std::make_shared<EventDispatcher>();
    auto rec = std::make_shared<Recorder>();
    d->addEventListener("x", Listener(rec, &Recorder::onEvent));
    // The dispatcher does not keep the owner alive, so this destroys it. The listener then no
    // longer counts as present and the dispatch has nothing to call.
    rec.reset();
    EXPECT_FALSE(d->hasEventListener("x"));
    EXPECT_TRUE(d->dispatchEvent(Event("x")));
}

TEST(Listeners, OwnerDyingDuringDispatchIsNotCalled) {
    auto d = std::make_shared<EventDispatcher>();
    auto victim = std::make_shared<Recorder>();
    std::weak_ptr<Recorder> watch = victim;
    // Priority 1 makes the killer run before the victim's listener within the same dispatch, so
    // the victim must be checked just before its call and not once at the start.
    d->addEventListener("x", Listener::function("killer", [&](Event&) { victim.reset(); }), false, 1);
    d->addEventListener("x", Listener(victim, &Recorder::onEvent));
    d->dispatchEvent(Event("x"));
    EXPECT_TRUE(watch.expired());
    // Only the killer is left.
    int after = 0;
    d->addEventListener("x", Listener::function("count", [&](Event&) { ++after; }));
    d->dispatchEvent(Event("x"));
    EXPECT_EQ(after, 1);
}

TEST(Listeners, DispatcherReleasedDuringItsOwnDispatch) {
    auto d = std::make_shared<EventDispatcher>();
    std::weak_ptr<EventDispatcher> watch = d;
    int later = 0;
    d->addEventListener("x", Listener::function("drop", [&](Event&) { d.reset(); }), false, 1);
    d->addEventListener("x", Listener::function("later", [&](Event&) { ++later; }));
    // The temporary from lock keeps the dispatcher alive until the end of this statement, even
    // after the first listener drops d. It is destroyed right after, as the expired check shows.
    watch.lock()->dispatchEvent(Event("x"));
    EXPECT_EQ(later, 1); // the dispatch finished on the held object
    EXPECT_TRUE(watch.expired());
}

TEST(Listeners, ChangesDuringDispatchApplyFromTheNextOne) {
    auto d = std::make_shared<EventDispatcher>();
    std::vector<std::string> log;
    d->addEventListener("x", logTo(log, "first", [&](Event&) {
        d->addEventListener("x", logTo(log, "added"), false, 10);
        d->removeEventListener("x", Listener::function("second", {}));
    }));
    d->addEventListener("x", logTo(log, "second"));
    d->dispatchEvent(Event("x"));
    // The new listener has the highest priority and yet is not called, and the removed one still
    // runs: a dispatch works with the listeners present when it began.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    d->dispatchEvent(Event("x"));
    // The first listener adds the same key again on this pass, which does not create a duplicate.
    EXPECT_EQ(log, (std::vector<std::string>{"added", "first"}));
}

TEST(Listeners, EnterFrameReachesDispatchersOffTheDisplay) {
    rt::testing::Harness h;
    auto d = std::make_shared<EventDispatcher>();
    int frames = 0;
    // This dispatcher is not part of any display tree; listening for ENTER_FRAME is enough for the
    // tick to reach it, and removing the listener ends that.
    d->addEventListener(Event::ENTER_FRAME, Listener::function("f", [&](Event&) { ++frames; }));
    h.tick(3);
    EXPECT_EQ(frames, 3);
    d->removeEventListener(Event::ENTER_FRAME, Listener::function("f", {}));
    h.tick();
    EXPECT_EQ(frames, 3);
}

} // namespace

// Game code that raises an error is logged and skipped; the rest of the frame's work goes on.
TEST(GuardedCalls, AFaultyHandlerIsLoggedAndTheOthersStillRun) {
    rt::testing::Harness h;
    auto target = std::make_shared<rt::EventDispatcher>();
    int later = 0;
    target->addEventListener("ping", rt::Listener::function("faulty", [](rt::Event&) { throw rt::Error("boom"); }));
    target->addEventListener("ping", rt::Listener::function("later", [&](rt::Event&) { ++later; }));
    // The error must not leave dispatchEvent, or the test would end here and the second listener
    // would not run.
    target->dispatchEvent(rt::Event("ping"));
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(h.logContains("error in a listener: boom"));

    int timed = 0;
    rt::setTimeout([] { throw rt::Error("late boom"); }, 10);
    // Both calls fall due at the same time and the faulty one was added first, so this one runs
    // only if the error does not stop the timers.
    rt::setTimeout([&] { ++timed; }, 10);
    h.advance(50);
    EXPECT_EQ(timed, 1);
    EXPECT_TRUE(h.logContains("error in a timed call: late boom"));
}
