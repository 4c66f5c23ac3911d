#pragma once
#include <memory>
#include <string>

namespace rt {
class TextField;
}

namespace corvane {

// The banner's two texts, fitted by the library's localisation.
void labelMoreGames(const std::shared_ptr<rt::TextField>& field);
// Longer names (in characters) are cut; bytes that are not UTF-8 show as replacement marks.
inline constexpr long LONGEST_NAME = 48;
// The game's name in upper case, on one line at most, from font size 15 down.
void writeGameName(const std::shared_ptr<rt::TextField>& field, const std::string& name);

} // namespace corvane
