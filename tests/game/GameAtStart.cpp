// What the program sets up before anything else: the game's linked classes and its scene table.
#include "steps/LinkedClasses.h"
#include "steps/Scenes.h"

namespace {
const bool installed = (game::registerLinkedClasses(), game::installScenes(), true);
} // namespace
