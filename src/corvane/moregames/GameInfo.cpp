/*
 * Converts promoted-game records to and from JSON and checks the short strings that identify them.
 * fromJson passes the ids, texts and numbers through take and gives up on the first wrong type, so
 * a caller gets a complete record or nothing. parsePair and isNewVersion work on plain strings and
 * share no state with the records.
 */
#include "corvane/moregames/GameInfo.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace corvane {

namespace {

std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, and a number too large for int is an error. Negative numbers
    // pass.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (std::to_string(value) != text) return std::nullopt; // "007", "+7": not as written
    return value;
}

// A missing or null field leaves the default in place and counts as success; only a value of the
// wrong type or outside the int range fails.
template <class T>
bool take(const nlohmann::json& json, const char* name, T& out) {
    auto it = json.find(name);
    if (it == json.end() || it->is_null()) return true;
    if constexpr (std::is_same_v<T, int>) {
        if (!it->is_number_integer()) return false;
        auto v = it->get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = static_cast<int>(v);
    } else {
        if (!it->is_string()) return false;
        out = it->get<std::string>();
    }
    return true;
}

int digitAt(const std::string& s, size_t i) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return 0;
    return s[i] - '0';
}

} // namespace

nlohmann::json GameInfo::toJson() const {
    return {{"campaign_id", campaign_id},   {"id_game", id_game},
            {"title", title},               {"icon_url", icon_url},
            {"icon_last_update", icon_last_update}, {"market_url", market_url},
            {"priority", priority},         {"featured", featured},
            {"icon_loaded", icon_loaded},   {"icon_load_try", icon_load_try},
            {"icon_load_timer", icon_load_timer}, {"icon_bmp", nullptr}};
}

std::optional<GameInfo> GameInfo::fromJson(const nlohmann::json& json) {
    if (!json.is_object() || !json.contains("campaign_id") || !json.contains("id_game")) return std::nullopt;
    GameInfo g;
    bool ok = take(json, "campaign_id", g.campaign_id) && take(json, "id_game", g.id_game) &&
              take(json, "title", g.title) && take(json, "icon_url", g.icon_url) &&
              take(json, "icon_last_update", g.icon_last_update) && take(json, "market_url", g.market_url) &&
              take(json, "priority", g.priority) && take(json, "featured", g.featured);
    if (!ok) return std::nullopt;
    // Unlike the fields above, a missing or non-boolean flag does not reject the record; it just
    // reads as false. The retry counters are not read back and start at 0.
    auto loaded = json.find("icon_loaded");
    g.icon_loaded = loaded != json.end() && loaded->is_boolean() && loaded->get<bool>();
    return g;
}

std::optional<std::pair<int, int>> parsePair(const std::string& pair) {
    // Splits at the first underscore: "12_345" gives 12 and 345, while "1_2_3" fails because "2_3"
    // is not a number.
    size_t sep = pair.find('_');
    if (sep == std::string::npos) return std::nullopt;
    auto a = parseInt(std::string_view(pair).substr(0, sep));
    auto b = parseInt(std::string_view(pair).substr(sep + 1));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

// The first differing position decides: "105" is newer than "103" because 5 > 3. "1031" is also
// newer than "103", as its last digit meets a 0, but "1030" is not. Equal stamps are not new.
bool isNewVersion(const std::string& newer, const std::string& older) {
    for (size_t i = 0; i < newer.size(); ++i) {
        int a = digitAt(newer, i), b = digitAt(older, i);
        if (a > b) return true;
        if (a < b) return false;
    }
    return false;
}

} // namespace corvane
