#pragma once
#include <string>

namespace rt {

// Points fontconfig at the current runtime's product fonts configuration (unless FONTCONFIG_FILE
// is already set), so that fallback and layout are the same on every machine. Once per process,
// before Pango is first used: every text entry point calls it, and the program calls it early.
void ensureFontConfig();

// The art font, used when a format names no font.
inline constexpr const char* DEFAULT_FONT = "Comfortaa";

} // namespace rt
