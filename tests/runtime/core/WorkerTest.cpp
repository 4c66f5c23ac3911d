/*
 * Checks the order in which a background worker runs its jobs, and what becomes of them when it
 * stops. A job that carries a gate signals that it has started and then blocks, which holds the
 * worker's thread still while the test fills the queue. Jobs without a gate run straight through.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Worker.h"

namespace {

struct Job {
    std::string name;
    std::shared_future<void> gate; // the job waits for it, so the test knows what is still queued
};

TEST(Worker, UrgentJobsGoFirstDroppingTheirQueuedTwinsAndResultsComeBackInTheOrderRun) {
    std::promise<void> open, started;
    std::shared_future<void> gate = open.get_future().share();
    std::thread::id ranOn;
    rt::Worker<Job, std::string> worker([&](Job& job) -> std::optional<std::string> {
        if (job.gate.valid()) {
            started.set_value();
            job.gate.wait();
        }
        ranOn = std::this_thread::get_id();
        if (job.name == "quiet") return std::nullopt;
        return job.name;
    });
    worker.push({"first", gate}); // under way while the rest is queued
    // Once this returns, the first job has left the queue and is waiting at its gate, so
    // everything pushed next stays queued until the gate opens.
    started.get_future().wait();
    worker.push({"a", {}});
    worker.push({"quiet", {}});
    worker.push({"b", {}});
    // The new b replaces the queued one and goes ahead of a. The quiet job runs but gives no
    // result, which leaves first, b, a.
    worker.pushFront({"b", {}}, [](const Job& queued, const Job& added) { return queued.name == added.name; });
    EXPECT_FALSE(worker.idle());
    EXPECT_TRUE(worker.queued([](const Job& job) { return job.name == "a"; }));
    open.set_value();
    worker.waitUntilIdle();
    EXPECT_TRUE(worker.idle());
    EXPECT_EQ(worker.take(), (std::vector<std::string>{"first", "b", "a"}));
    EXPECT_TRUE(worker.take().empty()) << "taken once";
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(Worker, StoppingDropsWhatIsQueuedAndWaitsForTheJobUnderWay) {
    std::promise<void> open, started;
    std::shared_future<void> gate = open.get_future().share();
    std::atomic<int> ran = 0;
    std::atomic<bool> ended = false;
    rt::Worker<Job, int> worker(
        [&](Job& job) -> std::optional<int> {
            if (job.gate.valid()) {
                started.set_value();
                job.gate.wait();
            }
            return ++ran;
        },
        {nullptr, [&] { ended = true; }});
    worker.push({"slow", gate});
    worker.push({"queued", {}});
    started.get_future().wait();
    // stop() does not return until the slow job ends, so the gate is opened from another thread.
    std::thread opener([&] { open.set_value(); });
    worker.stop();
    opener.join();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(ended) << "the thread's last step ran";
    worker.push({"late", {}});
    worker.waitUntilIdle();
    EXPECT_EQ(ran, 1) << "a stopped worker takes no more jobs";
}

} // namespace
