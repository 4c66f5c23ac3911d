#pragma once
#include <string>

#include "shell/autoplay/Autoplay.h"

namespace app {

// The built-in player of `--headless --autoplay`, from the game's shell.
using AutoplayFn = int (*)(rt::Runtime&, const std::string& snapshotDir);

inline AutoplayFn autoplay() { return &game::runAutoplay; }

} // namespace app
