#pragma once
#include <string>

namespace rt {

// A random id of the given kind, made the first time it is asked for and kept in the player's
// private storage: the same on every run for this player, and it tells nothing about the machine.
std::string storedDeviceId(const std::string& kind);

} // namespace rt
