#pragma once
#include <exception>
#include <string>

#include "runtime/core/Log.h"

namespace rt {

// Runs one piece of game code called by the runtime (a listener, a timer, a frame script, a
// tween callback): an error it raises is written to the debug log and the frame goes on, so one
// faulty handler neither ends the program nor loses the rest of the frame's work.
template <class F>
void runGuarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        warn(std::string(what) + ": " + e.what());
    }
}

} // namespace rt
