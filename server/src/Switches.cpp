/*
 * Translates between the text names of switches and the fields of Switches, in both directions.
 * applySwitch checks a value before storing it and reports trouble as a returned message; describe
 * writes the current state back under the same names. SwitchBoard::apply runs a batch of such
 * changes on a copy and publishes it under the lock only if all succeed.
 */
#include "Switches.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace devserver {
namespace {

// Accepts a whole decimal integer only: "12a", " 12", "+12" and empty text fail, as does a value
// outside int.
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseRate(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        // stod stops at the first unusable character, so used must cover the whole text: "0.5x"
        // gives 3 of 4 and fails. NaN fails the range comparisons.
        return used == text.size() && out >= 0 && out <= 1;
    } catch (const std::exception&) {
        // stod throws both for text that is no number and for one out of range.
        return false;
    }
}

// Used for parsing, for error messages and by describe, so a new mode needs an entry here or it is
// described as "?". The map is const and can be read by several threads without a lock.
const std::map<std::string, ConsentMode> consentNames = {
    {"true", ConsentMode::Yes}, {"false", ConsentMode::No},
    {"no-ans", ConsentMode::NoAns}, {"no-texts", ConsentMode::NoTexts},
    {"no-okay", ConsentMode::NoOkay}, {"no-link", ConsentMode::NoLink}};

const std::map<std::string, GarbageKind> garbageNames = {
    {"any", GarbageKind::Any}, {"short", GarbageKind::Short}, {"not-json", GarbageKind::NotJson},
    {"types", GarbageKind::Types}, {"total", GarbageKind::Total},
    {"negative-total", GarbageKind::NegativeTotal}, {"ids", GarbageKind::Ids}};

template <class Enum>
std::string nameOf(const std::map<std::string, Enum>& names, Enum value) {
    for (const auto& [name, v] : names)
        if (v == value) return name;
    return "?";
}

template <class Enum>
std::string choices(const std::map<std::string, Enum>& names) {
    // The map is sorted by name, so the choices are listed alphabetically, not in enum order.
    std::string out;
    for (const auto& [name, v] : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// "title.1004" -> ("title", 1004); no dot or no integer id gives an empty field.
std::pair<std::string, int> gameEditName(const std::string& name) {
    const size_t dot = name.find('.');
    int id = 0;
    // Only the first dot splits the name, so "a.b.5" is refused because "b.5" is not an integer.
    // ".5" passes this test but gives an empty field, which callers treat as no edit.
    if (dot == std::string::npos || !parseInt(name.substr(dot + 1), id)) return {"", 0};
    return {name.substr(0, dot), id};
}

std::string applyGameEdit(Switches& s, const std::string& field, int id, const std::string& value) {
    // The first mention of an id creates its edit, before the field and value are checked. Edits
    // for one id add up: setting the title leaves an earlier featured value in place.
    GameEdit& edit = s.edits[id];
    int number = 0;
    if (field == "title") {
        edit.title = value;
    } else if (field == "icon-stamp") {
        edit.iconLastUpdate = value;
    } else if (field == "featured") {
        if (!parseInt(value, number)) return field + "." + std::to_string(id) + ": expected an integer";
        edit.featured = number;
    } else if (field == "drop") {
        if (value != "true" && value != "false") return field + "." + std::to_string(id) + ": expected true or false";
        edit.dropped = value == "true";
    } else {
        return "unknown switch \"" + field + "." + std::to_string(id) + "\"";
    }
    return {};
}

} // namespace

bool isSwitch(const std::string& name) {
    // Any field with an integer id counts as a switch here, even "foo.5"; applyGameEdit is what
    // refuses unknown fields.
    if (!gameEditName(name).first.empty()) return true;
    static const char* names[] = {"banner-version", "banner-align", "consent", "games", "reject-key",
                                  "fail", "garbage", "garbage-kind", "delay", "fault-only"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

std::string applySwitch(Switches& s, const std::string& name, const std::string& value) {
    // Builds messages such as: games: expected a count of 0 or more, got "-1".
    auto bad = [&](const std::string& expected) { return name + ": expected " + expected + ", got \"" + value + "\""; };
    int number = 0;
    double rate = 0;
    if (name == "banner-version") {
        if (!parseInt(value, number) || (number != 1 && number != 2)) return bad("1 or 2");
        s.bannerVersion = number;
    } else if (name == "banner-align") {
        if (!parseInt(value, number) || number < -1 || number > 1) return bad("-1, 0 or 1");
        s.bannerAlign = number;
    } else if (name == "consent") {
        auto it = consentNames.find(value);
        if (it == consentNames.end()) return bad(choices(consentNames));
        s.consent = it->second;
    } else if (name == "games") {
        // Only the lower bound is checked, as the catalogue's size is not known here.
        if (!parseInt(value, number) || number < 0) return bad("a count of 0 or more");
        s.games = number;
    } else if (name == "reject-key") {
        if (value != "true" && value != "false") return bad("true or false");
        s.rejectKey = value == "true";
    } else if (name == "fail") {
        if (!parseRate(value, rate)) return bad("a rate from 0 to 1");
        s.failRate = rate;
    } else if (name == "garbage") {
        if (!parseRate(value, rate)) return bad("a rate from 0 to 1");
        s.garbageRate = rate;
    } else if (name == "garbage-kind") {
        auto it = garbageNames.find(value);
        if (it == garbageNames.end()) return bad(choices(garbageNames));
        s.garbageKind = it->second;
    } else if (name == "delay") {
        if (!parseInt(value, number) || number < 0 || number > 600000) return bad("milliseconds from 0 to 600000");
        s.delayMs = number;
    } else if (name == "fault-only") {
        // Any text is accepted; an empty value removes the filter.
        s.faultOnly = value;
    } else if (auto [field, id] = gameEditName(name); !field.empty()) {
        return applyGameEdit(s, field, id, value);
    } else {
        return "unknown switch \"" + name + "\"";
    }
    return {};
}

std::string describe(const Switches& s) {
    nlohmann::ordered_json j;
    j["banner-version"] = s.bannerVersion;
    j["banner-align"] = s.bannerAlign;
    j["consent"] = nameOf(consentNames, s.consent);
    j["games"] = s.games;
    j["reject-key"] = s.rejectKey;
    j["fail"] = s.failRate;
    j["garbage"] = s.garbageRate;
    j["garbage-kind"] = nameOf(garbageNames, s.garbageKind);
    j["delay"] = s.delayMs;
    j["fault-only"] = s.faultOnly;
    for (const auto& [id, edit] : s.edits) {
        const std::string suffix = "." + std::to_string(id);
        // Only values that were set are written, so an edit that was created but never filled adds
        // no member. With id 1004 a title appears as "title.1004".
        if (edit.title) j["title" + suffix] = *edit.title;
        if (edit.iconLastUpdate) j["icon-stamp" + suffix] = *edit.iconLastUpdate;
        if (edit.featured) j["featured" + suffix] = *edit.featured;
        if (edit.dropped) j["drop" + suffix] = true;
    }
    return j.dump();
}

std::string SwitchBoard::apply(const std::multimap<std::string, std::string>& pairs) {
    std::lock_guard lock(mutex_);
    // Working on a copy keeps readers and the stored switches from seeing half a batch. The lock
    // is held throughout, so two batches cannot overwrite each other's changes.
    Switches next = switches_;
    // A multimap iterates by name, and equal names keep their insertion order, so the last value
    // given for a repeated name wins.
    for (const auto& [name, value] : pairs) {
        std::string error = applySwitch(next, name, value);
        if (!error.empty()) return error;
    }
    switches_ = next;
    return {};
}

} // namespace devserver
