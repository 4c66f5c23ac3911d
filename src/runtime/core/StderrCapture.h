#pragma once
#include <functional>
#include <string>

namespace rt {

// Runs `work` with the standard error (file descriptor 2) going to a private file, and returns
// what was written there. Native libraries write their complaints straight to it: ALSA without a
// sound card, the Wayland client without a session, several lines each. The caller passes the
// text on or drops it. The descriptor is the process's: only for start-up, while no other thread
// writes there. Runs `work` as it is when the redirection cannot be made.
std::string captureStderr(const std::function<void()>& work);

} // namespace rt
