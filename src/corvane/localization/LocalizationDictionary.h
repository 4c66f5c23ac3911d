#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// KEY=value text resources read into a dictionary, with a second dictionary asked for keys this
// one lacks. Messages go to the debug log with ERROR_PREFIX.
class LocalizationDictionary {
public:
    static constexpr const char* ERROR_PREFIX = "[!!!LOCALISATION ERROR!!!] ";

    virtual ~LocalizationDictionary() = default;

    // The value, else the reserve's value, else nothing.
    std::optional<std::string> getTxt(const std::string& key) const;

    const std::map<std::string, std::string>& entries() const { return _dic; }

protected:
    // Replaces the content by the key lines of `text` (a leading byte-order mark is skipped).
    void parseAndFillDic(const std::string& text);
    // Logs duplicated keys, keys without text and texts no key asks for.
    void checkForError(const std::vector<std::string>& keys) const;
    // Makes the resource `text` the reserve.
    void reserveDictionary(const std::string& text);

private:
    std::map<std::string, std::string> _dic;
    std::unique_ptr<LocalizationDictionary> _reserveDictionary;
};

} // namespace corvane
