/*
 * Pins down what the other tests lean on: the order of steps inside a tick, which runtime counts
 * as current, and the harness's own log, lookup and clock. The order test has each step append to
 * one shared list and compares the whole list after a single tick.
 */
#include <gtest/gtest.h>

#include "runtime/core/MovieClip.h"
#include "runtime/testing/Harness.h"
#include "runtime/time/Timer.h"
#include "runtime/time/Tweens.h"

namespace {

TEST(Runtime, TickRunsItsStepsInOrder) {
    rt::testing::Harness h;
    std::vector<std::string> steps;
    auto& rt = h.runtime();
    rt.setTickHook(rt::TickPhase::Deliver, "t", [&] { steps.push_back("deliver"); });
    rt.setTickHook(rt::TickPhase::Input, "t", [&] { steps.push_back("input"); });
    rt.setTickHook(rt::TickPhase::Draw, "t", [&] { steps.push_back("draw"); });
    // Due after 1 ms, so it falls inside the first tick.
    rt::setTimeout([&] { steps.push_back("timer"); }, 1);

    auto tl = std::make_shared<rt::Timeline>();
    // Two frames let the first tick move the playhead from 1 to 2.
    tl->totalFrames = 2;
    auto clip = rt::MovieClip::make(tl);
    // The script index counts from zero while currentFrame counts from one, so index 1 runs on
    // frame 2.
    clip->addFrameScript(1, [&] { steps.push_back("script@" + std::to_string(clip->currentFrame())); });
    h.add(clip);
    // An enterFrame listener off the display list hears it too.
    auto listener = std::make_shared<rt::Sprite>();
    listener->addEventListener(rt::Event::ENTER_FRAME, rt::Listener::function("e", [&](rt::Event&) {
        steps.push_back("enterFrame@" + std::to_string(clip->currentFrame()));
    }));
    auto target = std::make_shared<rt::Sprite>();
    rt::TweenOptions o;
    o.onUpdate = [&] { steps.push_back("tween"); };
    rt::Tweens::to(target, 1, {{"x", 1}}, o);

    h.tick();
    // The playhead has already moved when enterFrame is heard, hence enterFrame@2 ahead of
    // script@2.
    EXPECT_EQ(steps, (std::vector<std::string>{"timer", "deliver", "input", "enterFrame@2", "script@2", "tween",
                                               "draw"}));
}

TEST(Runtime, CurrentFollowsTheNewestAndSingletonsArePerRuntime) {
    struct Counter { int n = 0; };
    rt::testing::Harness outer;
    rt::Runtime::current().singleton<Counter>()->n = 5;
    {
        rt::testing::Harness inner;
        EXPECT_EQ(&rt::Runtime::current(), &inner.runtime());
        // The inner runtime makes its own Counter, so the 5 stored in the outer one is not seen
        // here.
        EXPECT_EQ(rt::Runtime::current().singleton<Counter>()->n, 0);
    }
    EXPECT_EQ(&rt::Runtime::current(), &outer.runtime());
    EXPECT_EQ(rt::Runtime::current().singleton<Counter>()->n, 5);

    auto kept = std::make_shared<int>(1);
    std::weak_ptr<int> weak = kept;
    // The first argument is the key under which release() later lets the object go.
    outer.runtime().keepAlive(&outer, kept);
    kept.reset();
    EXPECT_FALSE(weak.expired());
    outer.runtime().release(&outer);
    EXPECT_TRUE(weak.expired());
}

TEST(Harness, CapturesTheTraceFindsByPathAndAdvancesTime) {
    rt::testing::Harness h;
    rt::trace("hello there");
    EXPECT_TRUE(h.logContains("hello"));
    EXPECT_EQ(h.logText(), "hello there\n");

    auto a = std::make_shared<rt::Sprite>();
    a->setName("a");
    auto b = std::make_shared<rt::MovieClip>();
    b->setName("b");
    a->addChild(b);
    h.add(a);
    EXPECT_EQ(h.find<rt::MovieClip>("a.b"), b);
    EXPECT_EQ(h.find<rt::MovieClip>("a/b"), b);
    EXPECT_EQ(h.find("a.x"), nullptr);
    // The sprite exists, but a lookup for the wrong type gives null, just like a missing name.
    EXPECT_EQ(h.find<rt::MovieClip>("a"), nullptr);

    h.advance(1000);
    // A tolerance is needed because 1000 / 24 ms per frame has no exact binary form and the steps
    // add up.
    EXPECT_NEAR(h.now(), 1000, 1e-6);
    EXPECT_EQ(h.runtime().frameCount(), 24u);
}

} // namespace
