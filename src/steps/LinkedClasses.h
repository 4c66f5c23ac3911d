#pragma once

namespace game {

// Tells the library which C++ class builds each symbol with a `class:` of the game's (the
// document clip, the tools, the scenes' own clips). The program does it once, before the library
// is installed.
void registerLinkedClasses();

} // namespace game
