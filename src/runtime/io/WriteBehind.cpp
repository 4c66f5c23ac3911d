/*
 * Takes file writes off the frame's thread. write() stores the newest bytes per file in pending_
 * and adds a numbered entry to queue_; one worker thread takes the entries in order and writes
 * them without holding the lock. Unless giveWay drops it, a pending entry stays until its write
 * ends, which lets readers see the bytes and lets finish wait on written_. Failure lines collect
 * in failures_ until logFailures prints them. mutex_ guards the state the threads share.
 */
#include "runtime/io/WriteBehind.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "runtime/core/Application.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/io/Storage.h"

namespace fs = std::filesystem;

namespace rt {
namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kWritesAtOnce = true;
#else
constexpr bool kWritesAtOnce = false;
#endif

// One spelling per file: "a/./b" and "a/b/" are "a/b".
fs::path keyOf(const fs::path& path) {
    fs::path key = path.lexically_normal();
    if (!key.has_filename() && key.has_relative_path()) key = key.parent_path();
    return key;
}

// `file` is `folder` or below it; everything is below the empty path.
bool isUnder(const fs::path& file, const fs::path& folder) {
    // Compares whole path components: "a/b/c" is under "a/b", but "a/bc" is not.
    return std::mismatch(folder.begin(), folder.end(), file.begin(), file.end()).first == folder.end();
}

} // namespace

WriteBehind& WriteBehind::process() {
    static WriteBehind* writes = new WriteBehind;
    return *writes;
}

void WriteBehind::finishAtExit() {
    WriteBehind& writes = process();
    if (writes.startedIn_ == ::getpid()) writes.finish();
}

// Once per runtime: its frames log the failures, its deactivation and its end finish the queue.
void WriteBehind::followCurrentRuntime() {
    struct Followed {};
    Runtime* runtime = Runtime::currentOrNull();
    if (!runtime) return;
    runtime->singleton<Followed>([this, runtime] {
        const std::string key = "rt.io.write-behind";
        runtime->setTickHook(TickPhase::Deliver, key, [this] { logFailures(); });
        runtime->setTickHook(TickPhase::Ended, key, [this] {
            finish();
            logFailures();
        });
        // Last of the deactivation's listeners: what they save is on disk before the app may die.
        runtime->application().addEventListener(Event::DEACTIVATE, Listener::function(key, [this](Event&) {
                                                    finish();
                                                    logFailures();
                                                }),
                                                false, std::numeric_limits<int>::min());
        return std::make_shared<Followed>();
    });
}

bool WriteBehind::write(const fs::path& file, std::string bytes, std::string failureLine) {
    const fs::path key = keyOf(file);
    if (kWritesAtOnce || !Runtime::currentOrNull()) {
        // An older write of this file must not land after this one, so it is dropped or waited for
        // first.
        giveWay(key);
        if (writeFileAtomically(key, bytes)) return true;
        warn(failureLine);
        return false;
    }
    followCurrentRuntime();
    {
        std::lock_guard lock(mutex_);
        // Two quick writes of one file get, say, serials 1 and 2: pending_ keeps only 2 while
        // queue_ holds both, so the worker skips 1 and writes 2.
        const unsigned long serial = ++serial_;
        pending_[key] = {std::make_shared<const std::string>(std::move(bytes)), std::move(failureLine), serial};
        queue_.emplace_back(key, serial);
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { work(); });
            startedIn_ = ::getpid();
            std::atexit(&WriteBehind::finishAtExit);
        }
    }
    wake_.notify_all();
    return true;
}

void WriteBehind::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !queue_.empty(); });
        const auto [file, serial] = queue_.front();
        queue_.pop_front();
        auto it = pending_.find(file);
        if (it == pending_.end() || it->second.serial != serial) continue; // replaced, or given way
        // Shares ownership, because the pending entry may be replaced or erased while the lock is
        // released.
        const auto bytes = it->second.bytes;
        const std::string failureLine = it->second.failureLine;
        writing_ = file;
        lock.unlock();
        const bool ok = writeFileAtomically(file, *bytes);
        lock.lock();
        // Recorded before written_ is notified, so that logFailures after finish finds it.
        if (!ok) failures_.push_back(failureLine);
        it = pending_.find(file);
        // A newer write queued meanwhile has another serial and stays; a failed write is removed
        // too and not tried again.
        if (it != pending_.end() && it->second.serial == serial) pending_.erase(it);
        writing_.reset();
        written_.notify_all();
    }
}

WriteBehind::Shape WriteBehind::shapeOf(const fs::path& file) const {
    const fs::path key = keyOf(file);
    std::lock_guard lock(mutex_);
    for (const auto& [path, pending] : pending_) {
        if (path == key) return Shape::File;
        // With "a/b/c" pending, "a/b" is a Folder even before it exists on disk, as the write
        // creates missing parents; "a/x" is Unknown.
        if (isUnder(path, key)) return Shape::Folder;
    }
    return Shape::Unknown;
}

std::optional<std::string> WriteBehind::pendingBytes(const fs::path& file) const {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(keyOf(file));
    if (it == pending_.end()) return std::nullopt;
    return *it->second.bytes;
}

bool WriteBehind::busyAt(const fs::path& path) const {
    // giveWay may have erased the entry of the write under way, so writing_ is checked as well.
    if (writing_ && isUnder(*writing_, path)) return true;
    return std::any_of(pending_.begin(), pending_.end(), [&](const auto& entry) { return isUnder(entry.first, path); });
}

void WriteBehind::giveWay(const fs::path& path) {
    const fs::path key = keyOf(path);
    std::unique_lock lock(mutex_);
    // The queue_ entries stay behind; the worker skips them when it finds no matching pending
    // entry.
    std::erase_if(pending_, [&](const auto& entry) { return isUnder(entry.first, key); });
    written_.wait(lock, [&] { return !busyAt(key); });
}

void WriteBehind::finish(const fs::path& path) {
    const fs::path key = path.empty() ? path : keyOf(path);
    std::unique_lock lock(mutex_);
    written_.wait(lock, [&] { return !busyAt(key); });
}

void WriteBehind::logFailures() {
    std::vector<std::string> failures;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock and logged after it, so that logging does not hold up the
        // worker.
        failures.swap(failures_);
    }
    for (const auto& line : failures) warn(line);
}

} // namespace rt
