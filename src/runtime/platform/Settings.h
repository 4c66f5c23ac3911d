#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "runtime/core/Error.h"

namespace rt {

class Runtime;

// A settings file that cannot be used. The message names the file and what is wrong, never a value.
class SettingsError : public Error {
public:
    using Error::Error;
};

// The build's settings: advert unit ids, the game key, the Chartboost app id and signature, the
// two server hosts, plus a few switches (storage folders, CA file, HTTP time limit, simulated
// adverts, the network, the grown-up gate). Read from the product's settings file, each value
// overridable by PUPPY_SETTING_<NAME> (NAME in upper snake case: gameKey -> PUPPY_SETTING_GAME_KEY).
//
// The values are secrets of the build: this class deliberately has no way to print or dump
// itself, and nothing that reads it may log what it reads.
class Settings {
public:
    // Names of the settings.
    static constexpr const char* ANDROID_BANNER_ID = "androidBannerId";
    static constexpr const char* ANDROID_INTERSTITIAL_ID = "androidInterstitialId";
    static constexpr const char* IOS_BANNER_ID = "iosBannerId";
    static constexpr const char* IOS_INTERSTITIAL_ID = "iosInterstitialId";
    static constexpr const char* GAME_KEY = "gameKey";
    static constexpr const char* CHARTBOOST_ANDROID_APP_ID = "chartboostAndroidAppId";
    static constexpr const char* CHARTBOOST_ANDROID_APP_SIGNATURE = "chartboostAndroidAppSignature";
    static constexpr const char* CHARTBOOST_IOS_APP_ID = "chartboostIosAppId";
    static constexpr const char* CHARTBOOST_IOS_APP_SIGNATURE = "chartboostIosAppSignature";
    static constexpr const char* PROMO_HOST = "promoHost";
    static constexpr const char* PROMO_IMAGE_HOST = "promoImageHost";
    static constexpr const char* PRIVACY_HOST = "privacyHost";
    static constexpr const char* PRIVATE_DIR = "privateDir";
    static constexpr const char* DOCUMENTS_DIR = "documentsDir";
    static constexpr const char* HOME_DIR = "homeDir";
    static constexpr const char* CA_FILE = "caFile";
    static constexpr const char* HTTP_TIMEOUT_MS = "httpTimeoutMs";
    static constexpr const char* SIMULATED_ADVERTS = "simulatedAdverts";
    static constexpr const char* NETWORK = "network";             // off: nothing is sent, nothing opened
    static constexpr const char* PARENTAL_GATE = "parentalGate"; // a grown-up check before every way out
    static constexpr const char* ART_CACHE_MB = "artCacheMb"; // the art cache's bound, in megabytes
    static constexpr const char* TEXT_CACHE_MB = "textCacheMb"; // the text layouts' bound, in megabytes

    // Placeholders of the right shapes (no real accounts).
    Settings();

    // Throws SettingsError naming the file when it is not a JSON object of known settings with
    // text, number or true/false values. A missing file gives the placeholders.
    static Settings load(const std::filesystem::path& file, bool environmentOverrides = true);
    // As load, but a malformed file stops the program: the message goes to stderr, exit code 2.
    static Settings loadOrExit(const std::filesystem::path& file);

    // The current runtime's settings (placeholders until installed).
    static const Settings& current();
    static void install(const Settings& settings); // into the current runtime

    bool has(const std::string& name) const { return values_.count(name) > 0; }
    std::string text(const std::string& name) const;
    bool flag(const std::string& name) const;
    double number(const std::string& name, double fallback) const;
    void set(const std::string& name, std::string value);

    std::string androidBannerId() const { return text(ANDROID_BANNER_ID); }
    std::string androidInterstitialId() const { return text(ANDROID_INTERSTITIAL_ID); }
    std::string iosBannerId() const { return text(IOS_BANNER_ID); }
    std::string iosInterstitialId() const { return text(IOS_INTERSTITIAL_ID); }
    std::string gameKey() const { return text(GAME_KEY); }
    std::string chartboostAndroidAppId() const { return text(CHARTBOOST_ANDROID_APP_ID); }
    std::string chartboostAndroidAppSignature() const { return text(CHARTBOOST_ANDROID_APP_SIGNATURE); }
    std::string chartboostIosAppId() const { return text(CHARTBOOST_IOS_APP_ID); }
    std::string chartboostIosAppSignature() const { return text(CHARTBOOST_IOS_APP_SIGNATURE); }
    std::string promoHost() const { return text(PROMO_HOST); }
    // The plain-HTTP image host; the API host when not set.
    std::string promoImageHost() const {
        auto host = text(PROMO_IMAGE_HOST);
        return host.empty() ? promoHost() : host;
    }
    std::string privacyHost() const { return text(PRIVACY_HOST); }
    bool simulatedAdverts() const { return flag(SIMULATED_ADVERTS); }
    bool network() const { return flag(NETWORK); }
    bool parentalGate() const { return flag(PARENTAL_GATE); }

    // Hands the storage folders, the CA file, the HTTP time limit and the network switch to the
    // current runtime.
    void apply() const;

    // PUPPY_SETTING_<NAME> for a setting name.
    static std::string environmentName(const std::string& name);

private:
    std::map<std::string, std::string> values_;
};

} // namespace rt
