#pragma once
#include <functional>
#include <string>

namespace rt {

// The debug log: never shown to the player. Goes to the current runtime's sink, else stderr.
void trace(const std::string& text);

using TraceSink = std::function<void(const std::string&)>;

} // namespace rt
