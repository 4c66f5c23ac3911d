#pragma once
#include <memory>
#include <optional>
#include <string>

namespace rt {
class Runtime;
}

namespace game {

// The built-in player of `--headless --autoplay`: loads the game, taps through to the finale and
// returns the process exit code (0 once the finale shows, non-zero when a scene takes longer
// than its time limit).
int runAutoplay(rt::Runtime& runtime, const std::string& snapshotDir);

// The same player one tick at a time, for a platform that owns the loop (the browser).
class AutoplayRun {
public:
    AutoplayRun(rt::Runtime& runtime, const std::string& snapshotDir);
    ~AutoplayRun();
    // One tick and the player's move; the exit code once the run is over.
    std::optional<int> step();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace game
