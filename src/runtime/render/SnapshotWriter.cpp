/*
 * Names and times the snapshots, leaving the drawing and the PNG file to saveSnapshot. The
 * constructor makes the folder and registers onDraw under a key of its own in the runtime's draw
 * phase; the destructor removes that hook, so the runtime must outlive the writer. Both automatic
 * kinds and callers' own shots go through shoot(), which shares one count of files written.
 */
#include "runtime/render/SnapshotWriter.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/render/Renderer.h"

namespace rt {

namespace {
// The cast matters: isalnum is undefined for negative char values. Separators turn into '_', so
// "a/b" and "a_b" name the same file.
std::string safeName(const std::string& name) {
    std::string out;
    for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') ? c : '_';
    return out.empty() ? "snapshot" : out;
}
} // namespace

SnapshotWriter::SnapshotWriter(Runtime& runtime, std::string directory)
    : runtime_(runtime), directory_(std::move(directory)) {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) throw Error("cannot create snapshot folder " + directory_ + ": " + ec.message());
    lastSecond_ = static_cast<long>(std::floor(runtime_.now() / 1000));
    runtime_.setTickHook(TickPhase::Draw, hookKey(), [this] { onDraw(); });
}

SnapshotWriter::~SnapshotWriter() { runtime_.removeTickHook(TickPhase::Draw, hookKey()); }

// The object's address keeps the hooks of several writers on one runtime apart, and gives the
// destructor the same key again.
std::string SnapshotWriter::hookKey() const {
    char key[64];
    std::snprintf(key, sizeof key, "snapshots-%p", static_cast<const void*>(this));
    return key;
}

std::string SnapshotWriter::shoot(const std::string& name) {
    std::string path = (std::filesystem::path(directory_) / (safeName(name) + ".png")).string();
    saveSnapshot(runtime_.stage(), path, runtime_.options().screenWidth, runtime_.options().screenHeight);
    ++written_;
    return path;
}

void SnapshotWriter::everySecond(bool on) {
    everySecond_ = on;
    // Starts from the current second: switched on at 2500 ms, the first shot is second-0003 at
    // 3000 ms.
    lastSecond_ = static_cast<long>(std::floor(runtime_.now() / 1000));
}

void SnapshotWriter::watchFrames(const std::shared_ptr<MovieClip>& clip, std::string prefix) {
    watched_ = clip;
    watching_ = static_cast<bool>(clip);
    prefix_ = std::move(prefix);
    lastFrame_ = 0;
}

void SnapshotWriter::onDraw() {
    try {
        if (everySecond_) {
            long second = static_cast<long>(std::floor(runtime_.now() / 1000));
            if (second > lastSecond_) {
                // Noted before shooting, so a failed write is not tried again on each draw of that
                // second. Seconds skipped by a long tick get no shot.
                lastSecond_ = second;
                char name[32];
                std::snprintf(name, sizeof name, "second-%04ld", second);
                shoot(name);
            }
        }
        if (watching_) {
            auto clip = watched_.lock();
            if (!clip) {
                watching_ = false;
            } else if (clip->currentFrame() != lastFrame_) {
                lastFrame_ = clip->currentFrame();
                char name[64];
                // The count covers shots of every kind: frame 12 after three files gives
                // "-012-00004".
                std::snprintf(name, sizeof name, "-%03d-%05d", lastFrame_, written_ + 1);
                shoot(prefix_ + name);
            }
        }
    } catch (const Error& e) {
        warn(std::string("snapshotError: ") + e.what());
    }
}

} // namespace rt
