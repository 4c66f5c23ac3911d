#pragma once
#include <memory>
#include <string>

namespace rt {

class Runtime;
class MovieClip;

// Writes PNG snapshots of a runtime's stage (at its screen's size, RuntimeOptions) into a folder (created when missing): on demand with
// shoot(), once per second of runtime time, and whenever a watched clip changes frame. The
// automatic shots run in the tick's draw step; they stop when the writer is destroyed.
class SnapshotWriter {
public:
    SnapshotWriter(Runtime& runtime, std::string directory);
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // Writes <dir>/<name>.png (unsafe characters become '_') and returns the path.
    std::string shoot(const std::string& name);
    // "second-0001.png", "second-0002.png"... at each full second of runtime time.
    void everySecond(bool on = true);
    // "<prefix>-<frame>-<n>.png" each time the clip shows another frame.
    void watchFrames(const std::shared_ptr<MovieClip>& clip, std::string prefix = "frame");

    const std::string& directory() const { return directory_; }
    int written() const { return written_; }

private:
    void onDraw();
    std::string hookKey() const;

    Runtime& runtime_;
    std::string directory_;
    bool everySecond_ = false;
    long lastSecond_ = 0;
    std::weak_ptr<MovieClip> watched_;
    bool watching_ = false;
    std::string prefix_;
    int lastFrame_ = 0;
    int written_ = 0;
};

} // namespace rt
