/*
 * Checks tweens of sprite properties, stepped by the harness at exactly 50 ms a tick so that
 * values can be compared at known fractions of a duration. Tweens::to and Tweens::from register a
 * tween, each h.tick() advances the registered ones, and callbacks run during that tick. Tweens of
 * one target interact by property, so the order in which they are started matters.
 */
#include <gtest/gtest.h>

#include "runtime/core/Sprite.h"
#include "runtime/testing/Harness.h"
#include "runtime/time/Tweens.h"

namespace {

using rt::Tweens;

// 20 fps: 50 ms per tick.
struct TweenFixture : ::testing::Test {
    rt::testing::Harness h{rt::testing::atFrameRate(20)};
    std::shared_ptr<rt::Sprite> s = std::make_shared<rt::Sprite>();
};

TEST_F(TweenFixture, EasesToExactEndValuesAndCompletesOnce) {
    int completed = 0, updates = 0;
    rt::TweenOptions o;
    o.ease = rt::ease::linear;
    o.onComplete = [&] { ++completed; };
    o.onUpdate = [&] { ++updates; };
    Tweens::to(s, 0.2, {{"x", 100}, {"alpha", 0}}, o);
    // A quarter of the way: x goes from 0 to 25 and alpha falls from 1 to 0.75.
    h.tick(); // 50 of 200 ms
    EXPECT_DOUBLE_EQ(s->x(), 25);
    EXPECT_DOUBLE_EQ(s->alpha(), 0.75);
    h.tick(3);
    EXPECT_EQ(s->x(), 100);
    EXPECT_EQ(s->alpha(), 0);
    EXPECT_EQ(completed, 1);
    // 200 ms at 50 ms a tick gives four updates, the one that reaches the end included.
    EXPECT_EQ(updates, 4);
    EXPECT_FALSE(Tweens::isTweening(s.get()));
    h.tick(2);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenFixture, DelayWaitsAndDefaultEaseIsQuadOut) {
    rt::TweenOptions o;
    o.delay = 0.1;
    Tweens::to(s, 0.1, {{"y", 100}}, o);
    h.tick(2); // the delay has just ended
    EXPECT_EQ(s->y(), 0);
    h.tick(); // half-way: 1 - 0.5^2
    EXPECT_DOUBLE_EQ(s->y(), 75);
    h.tick();
    EXPECT_EQ(s->y(), 100);
}

TEST_F(TweenFixture, NewTweenOfAPropertyTakesItOverAndKeepsTheOther) {
    bool firstCompleted = false;
    rt::TweenOptions o;
    o.ease = rt::ease::linear;
    o.onComplete = [&] { firstCompleted = true; };
    Tweens::to(s, 0.2, {{"x", 100}, {"y", 100}}, o);
    h.tick();
    rt::TweenOptions o2;
    o2.ease = rt::ease::linear;
    // Starts from x = 25, where the first tween has brought it. That tween loses x but keeps y, so
    // it still runs to its end and completes.
    Tweens::to(s, 0.1, {{"x", -50}}, o2);
    h.tick(4);
    EXPECT_EQ(s->x(), -50);
    EXPECT_EQ(s->y(), 100);
    EXPECT_TRUE(firstCompleted);

    // A tween whose every property is taken over is dropped without its completion.
    bool dropped = true;
    rt::TweenOptions o3;
    o3.onComplete = [&] { dropped = false; };
    Tweens::to(s, 0.2, {{"x", 0}}, o3);
    Tweens::to(s, 0.1, {{"x", 10}});
    // 300 ms outlasts the replaced tween's 200 ms, so its completion would have run by now.
    h.tick(6);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(s->x(), 10);
    EXPECT_EQ(rt::Tweens::current().count(), 0u);
}

TEST_F(TweenFixture, FromControlPathAndKeepsTargetAlive) {
    s->setX(40);
    rt::TweenOptions linear;
    linear.ease = rt::ease::linear;
    // The current x, 40, becomes the end value, which is why it is set first.
    Tweens::from(s, 0.1, {{"x", 0}}, linear);
    EXPECT_EQ(s->x(), 0); // shown at once
    h.tick();
    EXPECT_DOUBLE_EQ(s->x(), 20);
    h.tick();
    EXPECT_EQ(s->x(), 40);

    std::weak_ptr<rt::Sprite> weak;
    {
        auto temp = std::make_shared<rt::Sprite>();
        weak = temp;
        rt::TweenOptions o;
        o.ease = rt::ease::linear;
        o.control = {{"x", 100}};
        // The tween now holds the only lasting reference to the sprite, and lets it go on
        // completing.
        Tweens::to(temp, 0.1, {{"x", 0}}, o);
    }
    h.tick(); // u = 0.5 from 0 to 0 through 100: 2 * 0.5 * 0.5 * 100
    ASSERT_FALSE(weak.expired());
    EXPECT_DOUBLE_EQ(weak.lock()->x(), 50);
    h.tick();
    EXPECT_TRUE(weak.expired());
}

TEST_F(TweenFixture, CallbacksMayStartAndKillTweens) {
    auto other = std::make_shared<rt::Sprite>();
    rt::TweenOptions o;
    // This tween was started first, so its update kills the other before that one takes a step,
    // and other's x stays 0.
    o.onUpdate = [&] { Tweens::killTweensOf(other.get()); };
    // Starts a tween while a tick is still being processed; it finishes in the next one.
    o.onComplete = [&] { Tweens::to(s, 0.05, {{"y", 5}}); };
    Tweens::to(s, 0.05, {{"x", 5}}, o);
    Tweens::to(other, 0.05, {{"x", 5}});
    h.tick();
    EXPECT_EQ(s->x(), 5);
    EXPECT_EQ(other->x(), 0);
    h.tick();
    EXPECT_EQ(s->y(), 5);
}

} // namespace
