#pragma once
#include <functional>
#include <optional>
#include <string>

namespace rt {

// Where an earlier version kept a player's id, if it did.
using EarlierDeviceId = std::function<std::optional<std::string>()>;

// A random id of the given kind, made the first time it is asked for and kept in the player's
// private storage: the same on every run for this player, and it tells nothing about the machine.
// While none is kept, `earlier` is asked first: a player keeps the id an earlier version gave.
std::string storedDeviceId(const std::string& kind, const EarlierDeviceId& earlier = {});

} // namespace rt
