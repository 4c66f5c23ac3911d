#pragma once
#include <string_view>
#include <vector>

#include "shell/StepRegistry.h"

namespace game {

// The game's scenes in play order, one row each (src/steps/Scenes.cpp).
const std::vector<SceneRow>& scenes();
// A scene's index by its id ("flies"); -1 for none.
int sceneIndex(std::string_view id);

// Hands the table to the shell's sequencer and player; the program does it once at start.
void installScenes();

} // namespace game
