#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Runtime;
}

namespace game {

// One input given to the runtime before tick `tick` (ticks counted from 0 after start-up).
struct InputEvent {
    enum class Kind { Move, Down, Up, KeyDown, KeyUp, FocusLost, FocusBack };
    long tick = 0;
    Kind kind = Kind::Move;
    double x = 0, y = 0; // pointer kinds
    unsigned key = 0;    // key kinds

    bool operator==(const InputEvent&) const = default;
};

// A played game's input, with its ticks and the seed of the game's random numbers, as text:
//   puppysalon-input 1
//   seed 42
//   120 down 512 300
//   121 key-down 27
//   failure 14 scene stuck for a minute of the built-in player's time
//   end 4000
// so that a failing run or a player's game can be played back headless.
struct InputScript {
    uint64_t seed = 0;
    std::vector<InputEvent> events;
    long ticks = 0; // the run's length in ticks, which may go past the last event
    // How the recorded run failed, when it did: the scene it failed in and why.
    int failedScene = -1;
    std::string failure;

    std::string toText() const;
    // The text piece by piece, for a script written as the game goes.
    static std::string header(uint64_t seed);
    static std::string line(const InputEvent& event);
    static std::string footer(long ticks);
    // nullopt, with `problem` set, for text that is not a script.
    static std::optional<InputScript> parse(const std::string& text, std::string& problem);
    bool save(const std::filesystem::path& file) const;
};

// Gives one input to the runtime.
void applyInput(rt::Runtime& runtime, const InputEvent& event);

// Gives inputs to the runtime and keeps them, with the tick they were given before.
class InputRecorder {
public:
    explicit InputRecorder(rt::Runtime& runtime) : m_runtime(runtime) {}
    void give(InputEvent event);
    void setTick(long tick) { m_tick = tick; }
    long tick() const { return m_tick; }
    const std::vector<InputEvent>& events() const { return m_events; }

private:
    rt::Runtime& m_runtime;
    long m_tick = 0;
    std::vector<InputEvent> m_events;
};

} // namespace game
