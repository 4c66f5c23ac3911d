/*
 * Reads KEY=value lines into a map and answers lookups from it, falling back to a reserve
 * dictionary of the same type. Each parse starts from an empty map, so a language change leaves no
 * old texts behind. Problems are logged and never stop the parse or the lookup.
 */
#include "corvane/localization/LocalizationDictionary.h"

#include <algorithm>

#include "runtime/core/Log.h"

namespace corvane {

namespace {

void report(const std::string& message) { rt::trace(LocalizationDictionary::ERROR_PREFIX + message); }

// Code points of a UTF-8 line, so that "4 characters or fewer" counts characters, not bytes.
size_t codePoints(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

} // namespace

// An empty value counts as absent. The miss is logged before the reserve is asked, so a key that
// only the reserve has still leaves a message.
std::optional<std::string> LocalizationDictionary::getTxt(const std::string& key) const {
    auto it = _dic.find(key);
    if (it == _dic.end() || it->second.empty()) {
        report("::getTxt text is absent: " + key);
        if (_reserveDictionary) return _reserveDictionary->getTxt(key);
        return std::nullopt;
    }
    return it->second;
}

void LocalizationDictionary::parseAndFillDic(const std::string& source) {
    _dic.clear();
    std::string_view text = source;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t start = 0;
    // The bound includes the end of the text, so a last line without a newline is still read. The
    // counter includes skipped lines, which keeps logged line numbers true to the resource.
    for (int i = 1; start <= text.size(); ++i) {
        size_t end = text.find('\n', start);
        std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        // A carriage return counts as a character here: "AB=1" is skipped without a message,
        // "ABC=1" is kept.
        if (codePoints(line) <= 4 || line[0] == '/' || line[0] == ' ') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            report("sign '=' not exist in line:" + std::to_string(i));
            continue;
        }
        // Only the first '=' separates, so a value may contain more of them.
        std::string value = line.substr(eq + 1);
        // The line's carriage return ends the value; a last line without one keeps every character.
        if (!value.empty() && value.back() == '\r') value.pop_back();
        std::replace(value.begin(), value.end(), '\\', '\n');
        // Keys are not trimmed, and a repeated key keeps its last value.
        _dic[line.substr(0, eq)] = value;
    }
}

void LocalizationDictionary::checkForError(const std::vector<std::string>& keys) const {
    for (size_t i = keys.size(); i-- > 0;)
        for (size_t j = 0; j < i; ++j)
            if (keys[j] == keys[i]) {
                report("same constant value: " + keys[j] + " " + keys[i]);
                // Each repeat is reported once: three equal keys give two messages.
                break;
            }
    for (size_t i = keys.size(); i-- > 0;)
        if (_dic.find(keys[i]) == _dic.end()) report("text absent for constant: " + keys[i]);
    for (const auto& [key, value] : _dic)
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) report("useless text: " + key);
}

void LocalizationDictionary::reserveDictionary(const std::string& text) {
    if (!_reserveDictionary) _reserveDictionary = std::make_unique<LocalizationDictionary>();
    _reserveDictionary->parseAndFillDic(text);
}

} // namespace corvane
