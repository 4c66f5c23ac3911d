#pragma once
#include <string>

namespace rt {

class Runtime;

// Sends the runtime's debug log to a file (appending, one line per trace, flushed at once) instead
// of stderr. False, and the sink unchanged, when the file cannot be opened.
bool openLogFile(Runtime& runtime, const std::string& path);

} // namespace rt
