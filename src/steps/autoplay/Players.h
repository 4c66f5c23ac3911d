/*
 * Declares the factories that let the scene table refer to players by function pointer, while the
 * strategy classes stay private to their source files. Each call returns a new player with fresh
 * state, owned by the caller.
 */
#pragma once
// The built-in player's hands for each scene, as the scene table names them.
#include <memory>

#include "shell/autoplay/AutoplayStrategy.h"

namespace game {

std::unique_ptr<AutoplayStrategy> makeTitlePlay();
std::unique_ptr<AutoplayStrategy> makePetChoicePlay();
std::unique_ptr<AutoplayStrategy> makeFliesPlay();
std::unique_ptr<AutoplayStrategy> makeSpongePlay();
std::unique_ptr<AutoplayStrategy> makeShowerPlay();
std::unique_ptr<AutoplayStrategy> makeTowelPlay();
std::unique_ptr<AutoplayStrategy> makeDryerPlay();
std::unique_ptr<AutoplayStrategy> makeBrushPlay();
std::unique_ptr<AutoplayStrategy> makeToothBrushPlay();
// One factory serves all four paw scenes.
std::unique_ptr<AutoplayStrategy> makeNailPlay();
std::unique_ptr<AutoplayStrategy> makePettingPlay();
std::unique_ptr<AutoplayStrategy> makeDressUpPlay();
std::unique_ptr<AutoplayStrategy> makeFinalePlay();

} // namespace game
