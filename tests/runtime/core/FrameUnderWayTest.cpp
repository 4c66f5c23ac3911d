/*
 * Checks that background work gives way only when it shares a core with a frame in progress. The
 * test's own thread plays the frames' thread, pinned to one core, and short-lived helper threads
 * pinned to a chosen core ask whether they should step aside. Without the pinning the scheduler
 * would decide the answers. Where the platform is not Linux, the test is skipped.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <thread>
#include <vector>

#include "runtime/core/FrameUnderWay.h"

namespace {

#if defined(__linux__)
// Keeps the calling thread on one core for its lifetime, then lets it run anywhere again.
class OnCore {
public:
    explicit OnCore(int core) {
        pthread_getaffinity_np(pthread_self(), sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        pinned_ = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
    }
    ~OnCore() { pthread_setaffinity_np(pthread_self(), sizeof before_, &before_); }
    bool pinned() const { return pinned_; }

private:
    cpu_set_t before_;
    bool pinned_ = false;
};

// Two cores this process may run on, or fewer.
std::vector<int> allowedCores() {
    cpu_set_t set;
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
    for (int c = 0; c < CPU_SETSIZE && cores.size() < 2; ++c)
        if (CPU_ISSET(c, &set)) cores.push_back(c);
    return cores;
}

// Asks from a new thread each time, because the frames' thread itself is never told to step aside.
// The join comes before the result is read, so a plain bool is enough. A failed pin also gives
// false.
bool stepsAsideOn(int core) {
    bool stepped = false;
    std::thread([&] {
        OnCore on(core);
        stepped = on.pinned() && rt::stepAsideForFrame();
    }).join();
    return stepped;
}
#endif

TEST(FrameUnderWay, BackgroundWorkOnTheFramesCoreStepsAsideOnlyWhileAFrameIsUnderWay) {
#if defined(__linux__)
    // The cores are listed before the thread is pinned; afterwards only the pinned one would be
    // found.
    const std::vector<int> cores = allowedCores();
    ASSERT_FALSE(cores.empty());
    OnCore frames(cores[0]);
    ASSERT_TRUE(frames.pinned());
    EXPECT_FALSE(stepsAsideOn(cores[0])) << "no frame under way";
    {
        const rt::FrameUnderWay frame;
        EXPECT_TRUE(stepsAsideOn(cores[0]));
        EXPECT_FALSE(rt::stepAsideForFrame()) << "the frames' thread itself";
        {
            const rt::FrameUnderWay inner; // a tick inside a tick
        }
        EXPECT_TRUE(stepsAsideOn(cores[0])) << "the inner frame ended, the outer one goes on";
        if (cores.size() > 1) {
            EXPECT_FALSE(stepsAsideOn(cores[1])) << "another core";
        }
    }
    EXPECT_FALSE(stepsAsideOn(cores[0])) << "the frame ended";
#else
    GTEST_SKIP() << "cores are not known here";
#endif
}

} // namespace
