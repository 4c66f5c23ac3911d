#pragma once

namespace game {

struct AutoplayContext;

// The built-in player's answer to the grown-up gate: taps the numbers it asks for, in order.
// True when a gate was up.
bool passGate(AutoplayContext& context);

} // namespace game
