#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rt {

// Deepest nesting of arrays and objects taken from outside: copying and writing a value recurse
// once per level, so a deeper one could overflow the stack later.
constexpr int kMaxJsonDepth = 64;

// JSON that came from outside the program (records, settings, server answers). Never throws.
struct OutsideJson {
    std::optional<nlohmann::json> value;
    std::string problem; // when there is no value; gives a position, never the content
};

OutsideJson parseOutsideJson(std::string_view text, int maxDepth = kMaxJsonDepth);

// True when no array or object of the text lies deeper than maxDepth (strings are skipped).
bool jsonNestingWithin(std::string_view text, int maxDepth);

} // namespace rt
