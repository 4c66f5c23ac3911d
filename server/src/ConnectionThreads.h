#pragma once
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace devserver {

// The servers' connection workers: a new thread whenever every worker is busy, up to `most`, so
// that idle or slow clients, which each hold a worker until the read timeout, never keep the
// others waiting. (The library's own pool is fixed at about one thread a core.)
class ConnectionThreads : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(size_t most) : most_(most) {}
    ~ConnectionThreads() override { shutdown(); }

    void enqueue(std::function<void()> job) override;
    // Lets the waiting jobs run, then joins every worker.
    void shutdown() override;

private:
    void work();

    const size_t most_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> waiting_;
    std::vector<std::thread> workers_;
    size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace devserver
