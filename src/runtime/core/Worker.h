#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace rt {

// One thread that runs queued jobs in order (urgent ones first) and keeps what they give back
// until the owner's thread takes it, so that the owner never waits for the work and handles what
// comes back on its own thread, when it chooses. The thread starts with the first job; stopping
// drops the jobs not started and waits for the one under way.
template <class Job, class Result>
class Worker {
public:
    // Runs on the worker's thread; nothing given back for an empty result.
    using Run = std::function<std::optional<Result>(Job&)>;
    struct Hooks {
        std::function<void()> start; // first thing on the thread
        std::function<void()> end;   // last thing on the thread
    };

    explicit Worker(Run run, Hooks hooks = {}) : run_(std::move(run)), hooks_(std::move(hooks)) {}
    ~Worker() { stop(); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void push(Job job) {
        add([&] { jobs_.push_back(std::move(job)); });
    }
    // Before everything queued, dropping the queued jobs `same(queued, job)` takes for it.
    template <class Same>
    void pushFront(Job job, Same same) {
        add([&] {
            std::erase_if(jobs_, [&](const Job& queued) { return same(queued, job); });
            jobs_.push_front(std::move(job));
        });
    }

    // What the jobs run since the last call gave back, in the order they ran.
    std::vector<Result> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(done_, {});
    }
    // Nothing queued and nothing under way.
    bool idle() const {
        std::lock_guard lock(mutex_);
        return jobs_.empty() && !busy_;
    }
    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return (jobs_.empty() && !busy_) || stopping_; });
    }
    // Whether a queued job (not yet started) is one `match` looks for; for the jobs themselves too.
    template <class Match>
    bool queued(Match match) const {
        std::lock_guard lock(mutex_);
        for (const Job& job : jobs_)
            if (match(job)) return true;
        return false;
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            jobs_.clear();
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
        done_.clear();
    }

private:
    template <class Queue>
    void add(Queue queue) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            queue();
            if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
        }
        changed_.notify_all();
    }

    void work() {
        if (hooks_.start) hooks_.start();
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (stopping_) break;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                busy_ = true;
            }
            std::optional<Result> result = run_(job);
            {
                std::lock_guard lock(mutex_);
                if (result) done_.push_back(std::move(*result));
                busy_ = false;
            }
            changed_.notify_all();
        }
        if (hooks_.end) hooks_.end();
    }

    Run run_;
    Hooks hooks_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::vector<Result> done_;
    bool busy_ = false, stopping_ = false;
    std::thread thread_; // started by the first job
};

} // namespace rt
