/*
 * Decides where the application's files live, moves shared files from their old places, and reads
 * and writes whole files. StorageRoots resolves a root again on every path() call, so a changed
 * override or environment variable counts at once. writeFileAtomically fills a temporary file
 * beside the target and renames it, so a reader finds either the old content or the new. The
 * injected fault is one process-wide value that the steps of a write consult to fail or wait on
 * purpose.
 */
#include "runtime/io/Storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <vector>

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"

namespace fs = std::filesystem;

namespace rt {
namespace {

std::atomic<WriteFault> g_fault{WriteFault::None};
std::mutex g_faultMutex;
std::condition_variable g_faultChanged;

void waitWhileStalled() {
    std::unique_lock lock(g_faultMutex);
    g_faultChanged.wait_for(lock, std::chrono::seconds(10), [] { return g_fault != WriteFault::Stall; });
}

std::optional<fs::path> envPath(const char* name) {
    const char* v = std::getenv(name);
    if (v && *v) return fs::path(v);
    return std::nullopt;
}

fs::path homeDefault() {
    if (auto h = envPath("HOME")) return *h;
    return fs::path("/tmp");
}

int index(StorageRoot r) { return static_cast<int>(r); }

// Indexed by StorageRoot's numeric value, like override_ and configured_, so the order must match
// the enum.
const char* const kEnvNames[] = {"PUPPY_PRIVATE_DIR", "PUPPY_DOCUMENTS_DIR", "PUPPY_HOME_DIR"};

fs::path dataHome() {
    if (auto x = envPath("XDG_DATA_HOME")) return *x;
    return homeDefault() / ".local" / "share";
}

// An unreadable file never counts as equal, so mergeInto keeps it instead of deleting it.
bool sameBytes(const fs::path& a, const fs::path& b) {
    auto x = readWholeFile(a), y = readWholeFile(b);
    return x && y && *x == *y;
}

// Moves `from` to `to`, across file systems too; false leaves `from` as it was.
bool moveEntry(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::rename(from, to, ec);
    if (!ec) return true;
    // rename cannot cross file systems, so the entry is copied, and the original is removed only
    // after the whole copy succeeded.
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) {
        // Only a partial copy can be here, since mergeInto calls this function when `to` does not
        // exist.
        fs::remove_all(to, ec);
        return false;
    }
    fs::remove_all(from, ec);
    return true;
}

// Merges the folder `from` into `to`; returns the entries moved. Emptied folders go.
int mergeInto(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    int moved = 0;
    // A missing target takes the whole subtree in one move, counted as 1 however many files it
    // holds.
    if (!fs::exists(to, ec)) return moveEntry(from, to) ? 1 : 0;
    if (fs::is_directory(from, ec) && fs::is_directory(to, ec)) {
        // Listed first, because the moves below change the folder being read.
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(from, ec)) entries.push_back(entry.path());
        for (const auto& entry : entries) moved += mergeInto(entry, to / entry.filename());
        fs::remove(from, ec); // only when empty
    } else if (fs::is_regular_file(from, ec) && sameBytes(from, to)) {
        fs::remove(from, ec);
    } else {
        warn("storage: kept " + from.string() + ", which differs from " + to.string());
    }
    return moved;
}

} // namespace

StorageRoots& StorageRoots::current() {
    Runtime& runtime = Runtime::current();
    return *runtime.singleton<StorageRoots>(
        [&runtime] { return std::make_shared<StorageRoots>(runtime.product().storageFolder, runtime.product().sharedFolder); });
}

// Must test the same sources as path(), or takeOverOldPlace could move files into a place that was
// set explicitly.
bool StorageRoots::atDefault(StorageRoot root) const {
    const int i = index(root);
    return !override_[i] && !envPath(kEnvNames[i]) && !configured_[i];
}

fs::path StorageRoots::path(StorageRoot root) const {
    const int i = index(root);
    if (override_[i]) return *override_[i];
    if (auto e = envPath(kEnvNames[i])) return *e;
    if (configured_[i]) return *configured_[i];
    const std::string& folder = root == StorageRoot::Private ? storageFolder_ : sharedFolder_;
    if (folder.empty())
        throw Error(root == StorageRoot::Private ? "the private storage folder has no name and is not set"
                                                 : "the shared storage folder has no name and is not set");
    // With HOME=/home/u, no XDG_DATA_HOME and the folder "pup", this gives
    // /home/u/.local/share/pup.
    return dataHome() / folder;
}

int StorageRoots::takeOverOldPlace(StorageRoot root, const std::string& folder) const {
    if (root == StorageRoot::Private || folder.empty() || !atDefault(root)) return 0;
    // For the folder "saves" and HOME=/home/u, the old place is /home/u/Documents/saves for
    // Documents and /home/u/saves for Home.
    const fs::path old = (root == StorageRoot::Documents ? homeDefault() / "Documents" : homeDefault()) / folder;
    std::error_code ec;
    if (!fs::is_directory(old, ec)) return 0;
    const fs::path now = path(root) / folder;
    const int moved = mergeInto(old, now);
    if (moved > 0) trace("storage: moved " + old.string() + " into " + now.string());
    return moved;
}

void StorageRoots::setOverride(StorageRoot root, fs::path dir) { override_[index(root)] = std::move(dir); }
void StorageRoots::setConfigured(StorageRoot root, fs::path dir) { configured_[index(root)] = std::move(dir); }
void StorageRoots::clearOverrides() {
    for (auto& o : override_) o.reset();
}

void injectWriteFault(WriteFault fault) {
    {
        // Changed under the mutex so that waitWhileStalled cannot miss the change between its test
        // and its sleep.
        std::lock_guard lock(g_faultMutex);
        g_fault = fault;
    }
    g_faultChanged.notify_all();
}

bool writeFileAtomically(const fs::path& target, std::string_view bytes, Sync sync) {
    std::error_code ec;
    fs::path dir = target.parent_path();
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (fs::is_directory(target, ec)) return false;

    static thread_local std::mt19937_64 rng{std::random_device{}()};
    std::ostringstream name;
    name << "." << target.filename().string() << ".tmp" << std::hex << rng();
    fs::path temp = dir / name.str();

    // O_EXCL makes a name collision fail the write rather than let two writers share one temporary
    // file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    auto abandon = [&] {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    const char* p = bytes.data();
    size_t left = bytes.size();
    bool fail = g_fault == WriteFault::Write;
    if (fail && left > 0) {
        // A short write: part of the data reaches the temporary file, then the disk "fills".
        (void)!::write(fd, p, left / 2);
        return abandon();
    }
    if (fail) return abandon();
    // write may take fewer bytes than asked: the loop goes on from where it stopped, and tries
    // again when a signal interrupted it.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon();
        p += n;
        left -= static_cast<size_t>(n);
    }
    const bool durable = sync == Sync::Durable;
    if (durable && g_fault == WriteFault::Stall) waitWhileStalled();
    // Synced before the rename; otherwise a crash could leave the target's name on data that had
    // not reached the disk.
    if (durable && (g_fault == WriteFault::Sync || ::fsync(fd) != 0)) return abandon();
    // close can report a late write error; the descriptor must not be closed twice, so abandon is
    // not used from here on.
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (g_fault == WriteFault::Rename || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (!durable) return true;
    // Make the rename itself durable.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::optional<std::string> readWholeFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    // An empty file sets failbit on `out` alone, so it gives an empty string, not nullopt.
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

} // namespace rt
