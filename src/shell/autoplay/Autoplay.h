#pragma once
#include <string>

namespace rt {
class Runtime;
}

namespace game {

// The built-in player of `--headless --autoplay`: loads the game, taps through to the finale and
// returns the process exit code (0 once the finale shows, non-zero when a scene takes longer
// than its time limit).
int runAutoplay(rt::Runtime& runtime, const std::string& snapshotDir);

} // namespace game
