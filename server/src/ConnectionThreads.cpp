/*
 * Jobs queue under one mutex and workers take them in order, running each with the mutex released.
 * After shutdown() begins, new jobs are dropped but queued ones still run.
 */
#include "ConnectionThreads.h"

namespace devserver {

void ConnectionThreads::enqueue(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    if (stopping_) return; // the servers stop accepting before they shut their workers down
    waiting_.push_back(std::move(job));
    // idle_ still counts a worker that was notified but has not woken, so queue length is
    // compared: with one idle worker, a second quick job gives 2 > 1 and a new thread.
    if (waiting_.size() > idle_ && workers_.size() < most_)
        workers_.emplace_back([this] { work(); });
    else
        wake_.notify_one();
}

void ConnectionThreads::shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void ConnectionThreads::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
        --idle_;
        if (waiting_.empty()) return; // stopping, and nothing left to do
        auto job = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace devserver
