/*
 * Keeps settings as text under their names and builds them in layers: the constructor's
 * placeholders, then the JSON file, then environment variables, where a later layer wins. The
 * switches are checked after the file and again after the environment. install copies a finished
 * set into the current runtime, and apply passes the folder, CA file, time limit and network
 * values on to storage and HTTP. Flags and numbers are converted from text at each read.
 */
#include "runtime/platform/Settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include <nlohmann/json.hpp>

#include "runtime/core/Runtime.h"
#include "runtime/io/Http.h"
#include "runtime/io/Json.h"
#include "runtime/io/Storage.h"

namespace rt {
namespace {

// load uses this list twice: to refuse unknown names in the file, and to decide which environment
// variables to look up. A new setting that is missing here can come from neither.
const char* const kKnown[] = {
    Settings::ANDROID_BANNER_ID,  Settings::ANDROID_INTERSTITIAL_ID, Settings::IOS_BANNER_ID,
    Settings::IOS_INTERSTITIAL_ID, Settings::GAME_KEY,               Settings::CHARTBOOST_ANDROID_APP_ID,
    Settings::CHARTBOOST_ANDROID_APP_SIGNATURE, Settings::CHARTBOOST_IOS_APP_ID, Settings::CHARTBOOST_IOS_APP_SIGNATURE,
    Settings::PROMO_HOST,         Settings::PROMO_IMAGE_HOST,        Settings::PRIVACY_HOST,            Settings::PRIVATE_DIR,
    Settings::DOCUMENTS_DIR,      Settings::HOME_DIR,                Settings::CA_FILE,
    Settings::HTTP_TIMEOUT_MS,    Settings::SIMULATED_ADVERTS,       Settings::ART_CACHE_MB,
    Settings::TEXT_CACHE_MB,      Settings::NETWORK,                 Settings::PARENTAL_GATE,
};

// Switches whose misspelt value must not quietly turn them the other way.
const char* const kSwitches[] = {Settings::NETWORK, Settings::PARENTAL_GATE};

// The match is exact and lower case, so "TRUE" and an empty value both fail. The words meaning
// true must stay the same four that flag() accepts.
bool isSwitchValue(const std::string& v) {
    for (const char* word : {"true", "false", "1", "0", "yes", "no", "on", "off"})
        if (v == word) return true;
    return false;
}

bool known(const std::string& name) {
    for (const char* k : kKnown)
        if (name == k) return true;
    return false;
}

struct Holder {
    Settings settings;
};

} // namespace

// Names not set here, such as the folders and the time limit, stay out of the map: has() is false
// for them, text() gives an empty string and number() gives the caller's fallback.
Settings::Settings() {
    values_[ANDROID_BANNER_ID] = "ca-app-pub-0000000000000000/1111111111";
    values_[ANDROID_INTERSTITIAL_ID] = "ca-app-pub-0000000000000000/2222222222";
    values_[IOS_BANNER_ID] = "";
    values_[IOS_INTERSTITIAL_ID] = "";
    values_[GAME_KEY] = "00000000000000000000000000000000";
    values_[CHARTBOOST_ANDROID_APP_ID] = "000000000000000000000000";
    values_[CHARTBOOST_ANDROID_APP_SIGNATURE] = "0000000000000000000000000000000000000000";
    values_[CHARTBOOST_IOS_APP_ID] = "";
    values_[CHARTBOOST_IOS_APP_SIGNATURE] = "";
    values_[PROMO_HOST] = "promo.invalid";
    values_[PRIVACY_HOST] = "privacy.invalid";
    values_[SIMULATED_ADVERTS] = "false";
    values_[NETWORK] = "true";
    values_[PARENTAL_GATE] = "true";
}

std::string Settings::environmentName(const std::string& name) {
    std::string out = "PUPPY_SETTING_";
    for (size_t i = 0; i < name.size(); ++i) {
        // The unsigned cast matters because isupper and toupper are undefined for negative char
        // values. Each capital after the first character gets its own underscore, so "caFile" ends
        // in CA_FILE.
        auto c = static_cast<unsigned char>(name[i]);
        if (std::isupper(c) && i > 0) out += '_';
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

Settings Settings::load(const std::filesystem::path& file, bool environmentOverrides) {
    Settings s;
    std::error_code ec;
    // A failed existence check counts as a missing file and leaves the placeholders.
    if (std::filesystem::exists(file, ec)) {
        auto text = readWholeFile(file);
        if (!text) throw SettingsError("settings file " + file.string() + " cannot be read");
        auto parsed = parseOutsideJson(*text);
        if (!parsed.value) throw SettingsError("settings file " + file.string() + ": " + parsed.problem);
        const nlohmann::json& json = *parsed.value;
        if (!json.is_object()) throw SettingsError("settings file " + file.string() + " must hold a JSON object");
        for (const auto& [name, value] : json.items()) {
            if (!known(name)) throw SettingsError("settings file " + file.string() + ": unknown setting \"" + name + "\"");
            if (value.is_string()) s.values_[name] = value.get<std::string>();
            else if (value.is_boolean()) s.values_[name] = value.get<bool>() ? "true" : "false";
            else if (value.is_number()) s.values_[name] = value.dump();
            else throw SettingsError("settings file " + file.string() + ": setting \"" + name + "\" must be text, a number or true/false");
        }
    }
    // Checked before the environment is read, so a bad word in the file is an error even when a
    // variable would replace it.
    for (const char* name : kSwitches)
        if (!isSwitchValue(s.values_[name]))
            throw SettingsError("settings file " + file.string() + ": setting \"" + name + "\" must be true or false");
    if (environmentOverrides) {
        // A variable that is set but empty still replaces the file's value.
        for (const char* name : kKnown)
            if (const char* v = std::getenv(environmentName(name).c_str())) s.values_[name] = v;
        for (const char* name : kSwitches)
            if (!isSwitchValue(s.values_[name]))
                throw SettingsError(environmentName(name) + " must be true or false");
    }
    return s;
}

Settings Settings::loadOrExit(const std::filesystem::path& file) {
    try {
        return load(file);
    } catch (const SettingsError& e) {
        // Settings may be loaded before a runtime exists, so the message falls back to a general
        // program name.
        const Runtime* runtime = Runtime::currentOrNull();
        const std::string program = runtime && !runtime->product().name.empty() ? runtime->product().name : "settings";
        std::cerr << program << ": " << e.what() << std::endl;
        std::exit(2);
    }
}

const Settings& Settings::current() {
    // The reference is to the runtime's own copy, so a later install shows through it.
    if (auto* runtime = Runtime::currentOrNull()) return runtime->singleton<Holder>()->settings;
    static const Settings placeholders;
    return placeholders;
}

void Settings::install(const Settings& settings) {
    Runtime::current().singleton<Holder>()->settings = settings;
    settings.apply();
}

std::string Settings::text(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
}

bool Settings::flag(const std::string& name) const {
    std::string v = text(name);
    return v == "true" || v == "1" || v == "yes" || v == "on";
}

double Settings::number(const std::string& name, double fallback) const {
    std::string v = text(name);
    // The whole text must be a number: "250" gives 250, while "250ms" stops at the "m" and gives
    // the fallback. strtod also accepts "inf" and "nan", so callers that need a finite value must
    // check.
    if (v.empty()) return fallback;
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    return end && *end == 0 ? d : fallback;
}

void Settings::set(const std::string& name, std::string value) { values_[name] = std::move(value); }

void Settings::apply() const {
    auto& roots = StorageRoots::current();
    // An empty folder setting leaves that storage root as it was.
    if (!text(PRIVATE_DIR).empty()) roots.setConfigured(StorageRoot::Private, text(PRIVATE_DIR));
    if (!text(DOCUMENTS_DIR).empty()) roots.setConfigured(StorageRoot::Documents, text(DOCUMENTS_DIR));
    if (!text(HOME_DIR).empty()) roots.setConfigured(StorageRoot::Home, text(HOME_DIR));
    HttpEngine::current().setNetworkOn(network());
    auto& limits = HttpEngine::current().limits();
    limits.caFile = text(CA_FILE);
    // curl reads 0 or less as "no limit": every request keeps a limit of 1 ms to 2 minutes.
    const double timeout = number(HTTP_TIMEOUT_MS, limits.timeoutMs);
    // The finite check comes first because clamp cannot bound a NaN. A setting of 0 becomes 1 and
    // 500000 becomes 120000; infinity or NaN keeps the present limit.
    limits.timeoutMs = std::isfinite(timeout) ? std::clamp(timeout, 1.0, 120000.0) : limits.timeoutMs;
}

} // namespace rt
