#pragma once
#include <filesystem>
#include <memory>

namespace rt {
class Runtime;
}

namespace app {

// Writes the input of a game played in the window, with its ticks, for `--headless --replay`.
// Starts listening at once; the file is written when the recording ends.
class WindowInputRecording {
public:
    WindowInputRecording(rt::Runtime& runtime, std::filesystem::path file);
    ~WindowInputRecording();
    WindowInputRecording(const WindowInputRecording&) = delete;
    WindowInputRecording& operator=(const WindowInputRecording&) = delete;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace app
