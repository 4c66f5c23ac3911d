#pragma once
#include <string>

namespace rt {
class Runtime;
}

namespace app {

// The built-in player of `--headless --autoplay`: drives the runtime from the title to the finale
// and returns the process exit code (0 once the finale is shown). The game registers it from a
// static initializer:
//   static const bool registered = app::setAutoplay(&game::autoplayMain);
// Header-only, so that the game links without the app.
using AutoplayFn = int (*)(rt::Runtime&, const std::string& snapshotDir);

inline AutoplayFn& autoplaySlot() {
    static AutoplayFn fn = nullptr;
    return fn;
}
inline bool setAutoplay(AutoplayFn fn) {
    autoplaySlot() = fn;
    return true;
}
inline AutoplayFn autoplay() { return autoplaySlot(); }

} // namespace app
