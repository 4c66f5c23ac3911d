#pragma once
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace rt {

// Crash-safe whole-file writes made on a thread of their own, so that a frame never waits for the
// disk's sync. One for the process, so that a runtime sees what an earlier one left queued. A
// write queued for a file replaces the one still waiting there: the latest content wins and one
// file's writes land in order. Until a write is on disk, reads through rt::File see its bytes.
// The runtime that queued a write finishes everything queued when the application is deactivated
// (a tablet may end it then) and when it ends, and logs a failed write's line on its frames'
// thread at the next Deliver step; the process finishes it at exit. Without a runtime, and in the browser, writes are made at once:
// the browser's files are in memory (the page keeps them in its own store on its own schedule).
class WriteBehind {
public:
    // Never destroyed: a child forked from the process (and ending through exit()) must not wait
    // for a thread it does not have. The process that started the thread finishes it at exit.
    static WriteBehind& process();

    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // False only when a write made at once failed; `failureLine` is logged for every failure.
    bool write(const std::filesystem::path& file, std::string bytes, std::string failureLine);

    // What a read of `file` sees of the writes not yet on disk.
    enum class Shape { Unknown, File, Folder };
    Shape shapeOf(const std::filesystem::path& file) const;
    std::optional<std::string> pendingBytes(const std::filesystem::path& file) const;

    // For what the caller does next to `path` or what is below it (a delete, a write made at
    // once): drops the writes queued there and waits for the one under way.
    void giveWay(const std::filesystem::path& path);
    // Returns when every write queued for `path` or below it (all with an empty path) is on disk.
    void finish(const std::filesystem::path& path = {});
    void logFailures();

private:
    struct Pending {
        std::shared_ptr<const std::string> bytes;
        std::string failureLine;
        unsigned long serial;
    };
    WriteBehind() = default;
    static void finishAtExit();
    void followCurrentRuntime();
    void work();
    bool busyAt(const std::filesystem::path& path) const; // with the lock held

    mutable std::mutex mutex_;
    std::condition_variable wake_, written_;
    std::map<std::filesystem::path, Pending> pending_;              // queued or being written
    std::deque<std::pair<std::filesystem::path, unsigned long>> queue_; // superseded serials are skipped
    std::optional<std::filesystem::path> writing_;
    std::vector<std::string> failures_;
    unsigned long serial_ = 0;
    pid_t startedIn_ = 0; // the process whose thread it is
    std::thread thread_;
};

} // namespace rt
