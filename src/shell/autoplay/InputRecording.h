#pragma once
#include <filesystem>
#include <memory>

namespace rt {
class Runtime;
}

namespace game {

// Writes the input the runtime receives (pointer, keys, focus) with its ticks, as it comes, for
// `--headless --replay`: the window's game with `--record`. Seeds the game's random numbers.
class InputRecording {
public:
    InputRecording(rt::Runtime& runtime, std::filesystem::path file);
    ~InputRecording();
    InputRecording(const InputRecording&) = delete;
    InputRecording& operator=(const InputRecording&) = delete;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace game
