#pragma once
#include <optional>
#include <string>

namespace corvane {

// The library's own key/value record "Corvane_data" in private storage (the device id).
class Data {
public:
    static constexpr const char* RECORD = "Corvane_data";
    static constexpr const char* UDID = "UDID";

    // Sets and writes at once; a failed write is ignored.
    static void save(const std::string& key, const std::string& value);
    // The text stored under key; nothing when absent or not a text.
    static std::optional<std::string> load(const std::string& key);
    static void clear();
};

} // namespace corvane
