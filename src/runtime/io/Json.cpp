/*
 * Parses outside JSON after a cheap scan of its nesting depth, and turns parser exceptions into a
 * problem text.
 */
#include "runtime/io/Json.h"

namespace rt {

bool jsonNestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // An escaped character cannot end the string, so brackets after \" still count as
            // text.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 1, "[[1]]" fails at the second '['.
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

OutsideJson parseOutsideJson(std::string_view text, int maxDepth) {
    if (!jsonNestingWithin(text, maxDepth))
        return {std::nullopt, "nested deeper than " + std::to_string(maxDepth) + " levels"};
    // parse_error derives from exception, so its handler has to come first to report the byte
    // position.
    try {
        return {nlohmann::json::parse(text), {}};
    } catch (const nlohmann::json::parse_error& e) {
        return {std::nullopt, "not valid JSON (near byte " + std::to_string(e.byte) + ")"};
    } catch (const nlohmann::json::exception&) {
        // A number out of range, for one: the library's message would quote it.
        return {std::nullopt, "holds a value that cannot be read"};
    }
}

} // namespace rt
