/*
 * Checks callbacks tied to an owner, on the harness's virtual clock. The helpers get a raw pointer
 * to an object held by a shared_ptr, and do not keep it alive: once the last shared_ptr is reset,
 * a pending call, a repeating call or a hook does nothing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "runtime/core/Object.h"
#include "runtime/testing/Harness.h"
#include "runtime/time/Delayed.h"
#include "runtime/time/Timer.h"

namespace {

class Owner : public rt::Object {
public:
    void ring() { ++rings; }
    int rings = 0;
};

// 25 fps: each tick is exactly 40 ms of virtual time.
rt::RuntimeOptions at25fps() {
    rt::RuntimeOptions o;
    o.frameRate = 25;
    return o;
}

TEST(Delayed, ALaterCallRunsOnceOnALivingOwnerAndNotAtAllOnAGoneOne) {
    rt::testing::Harness h(at25fps());
    auto living = std::make_shared<Owner>();
    auto gone = std::make_shared<Owner>();
    rt::callLater(living.get(), 100, &Owner::ring);
    int goneRang = 0;
    rt::callLater(gone.get(), 100, [&goneRang](Owner&) { ++goneRang; });
    gone.reset();
    h.tick(2);
    EXPECT_EQ(living->rings, 0);
    // The call is due at 100 ms and runs in the 120 ms tick; the remaining time shows that it does
    // not run again.
    h.advance(400);
    EXPECT_EQ(living->rings, 1);
    EXPECT_EQ(goneRang, 0);
}

TEST(Delayed, ARepeatedCallEndsItsIntervalOnceTheOwnerHasGone) {
    rt::testing::Harness h(at25fps());
    auto owner = std::make_shared<Owner>();
    // Taken as a baseline, so the test does not depend on the queue starting empty.
    const size_t before = rt::TimerQueue::current().size();
    rt::callEvery(owner.get(), 40, &Owner::ring);
    h.tick(3);
    EXPECT_EQ(owner->rings, 3);
    owner.reset();
    h.tick(2);
    EXPECT_EQ(rt::TimerQueue::current().size(), before);
}

TEST(Delayed, AHookDoesNotKeepItsOwnerAlive) {
    auto owner = std::make_shared<Owner>();
    auto hook = rt::whileAlive(owner.get(), &Owner::ring);
    hook();
    EXPECT_EQ(owner->rings, 1);
    std::weak_ptr<Owner> watch = owner;
    owner.reset();
    EXPECT_TRUE(watch.expired());
    hook(); // nothing to call
}

} // namespace
