#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace rt {
class Runtime;
}

namespace game {

struct MonkeyOptions {
    uint64_t seed = 1;
    double seconds = 60;              // of game time
    std::filesystem::path failureFile; // where a failing run's input goes; empty: monkey-SEED.input
    std::filesystem::path recordFile;  // when set, every run's input goes there as well
};

// The random player of `--headless --monkey SEED`: taps, drags, stray releases, the back, menu
// and escape keys and focus changes, handing over to the built-in player now and then so that
// every scene is reached. Returns 0 after `seconds` of game time; non-zero on an error raised
// out of a tick, an error line in the log, or a scene the built-in player could not leave in a
// minute of game time, and then writes the run's input (see InputScript) for --replay.
int runMonkey(rt::Runtime& runtime, const MonkeyOptions& options);

// The game's own random numbers from `seed`, so that a replay of the run takes the same turns.
void seedGameRandom(uint64_t seed);

// Plays a recorded input script back headless (`--headless --replay FILE`), printing each scene
// entered; fails as the monkey does.
int runReplay(rt::Runtime& runtime, const std::filesystem::path& file);

} // namespace game
