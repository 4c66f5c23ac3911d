#pragma once
#include <string>

namespace rt {

// Points fontconfig at the game's assets/fonts/fonts.conf (unless FONTCONFIG_FILE is already set),
// so that fallback and layout are the same on every machine. Must run before Pango is first used;
// every text entry point calls it, and the runtime may call it early.
void ensureFontConfig();

// The art font, used when a format names no font.
inline constexpr const char* DEFAULT_FONT = "Comfortaa";

} // namespace rt
