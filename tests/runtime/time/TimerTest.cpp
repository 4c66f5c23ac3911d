#include <gtest/gtest.h>

#include "runtime/core/Clock.h"
#include "runtime/core/Error.h"
#include "runtime/testing/Harness.h"
#include "runtime/time/Timer.h"

namespace {

// 25 fps: each tick is exactly 40 ms of virtual time.
rt::RuntimeOptions at25fps() { return rt::testing::atFrameRate(25); }

TEST(Timer, FiresEachPeriodThenCompletesAndIsKeptAliveWhileRunning) {
    rt::testing::Harness h(at25fps());
    std::vector<std::string> seen;
    std::weak_ptr<rt::Timer> weak;
    {
        auto timer = std::make_shared<rt::Timer>(100, 3);
        weak = timer;
        timer->addEventListener(rt::TimerEvent::TIMER, rt::Listener::function("t", [&](rt::Event&) {
            seen.push_back("timer@" + std::to_string(rt::getTimer()));
        }));
        timer->addEventListener(rt::TimerEvent::TIMER_COMPLETE, rt::Listener::function("c", [&](rt::Event&) {
            seen.push_back("complete@" + std::to_string(rt::getTimer()));
        }));
        timer->start();
    }
    h.tick(2); // 80 ms
    EXPECT_TRUE(seen.empty());
    ASSERT_FALSE(weak.expired());
    h.tick(); // 120: due at 100
    h.advance(280); // 400: due at 200 (ticked at 200) and 300 (at 320)
    EXPECT_EQ(seen, (std::vector<std::string>{"timer@120", "timer@200", "timer@320", "complete@320"}));
    EXPECT_EQ(weak.lock() ? weak.lock()->currentCount() : -1, -1); // stopped and let go
}

TEST(Timer, SeveralPeriodsInOneTickFireSeveralTimesAndResetStops) {
    rt::testing::Harness h(at25fps());
    auto timer = std::make_shared<rt::Timer>(10);
    int fired = 0;
    timer->addEventListener(rt::TimerEvent::TIMER, rt::Listener::function("t", [&](rt::Event&) { ++fired; }));
    timer->start();
    h.tick();
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(timer->currentCount(), 4);
    timer->reset();
    h.tick();
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(timer->currentCount(), 0);
    EXPECT_FALSE(timer->running());

    rt::Timer unowned(10);
    EXPECT_THROW(unowned.start(), rt::Error);
}

TEST(Timers, TimeoutsAndIntervalsOnTheVirtualClock) {
    rt::testing::Harness h(at25fps());
    std::vector<std::string> order;
    rt::setTimeout([&] { order.push_back("t90@" + std::to_string(rt::getTimer())); }, 90);
    rt::setTimeout([&] { order.push_back("t50@" + std::to_string(rt::getTimer())); }, 50);
    unsigned cancelled = rt::setTimeout([&] { order.push_back("never"); }, 60);
    rt::clearTimeout(cancelled);
    int count = 0;
    unsigned id = 0;
    id = rt::setInterval([&] {
        order.push_back("i@" + std::to_string(rt::getTimer()));
        if (++count == 3) rt::clearInterval(id); // cleared from inside its own callback
    }, 30);
    h.tick(5); // 200 ms
    // Earliest due first within a tick: at 80 ms t50 (due 50) goes before the interval (due 60);
    // at 120 ms t90 and the interval are both due at 90, the older one first.
    EXPECT_EQ(order, (std::vector<std::string>{"i@40", "t50@80", "i@80", "t90@120", "i@120"}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(rt::TimerQueue::of(h.runtime()).size(), 0u);
}

} // namespace
