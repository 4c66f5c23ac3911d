/*
 * Turns typed arguments into ready requests; sending them is left to the caller. Most addresses
 * are built by one chained Address: the constructor lays down base and route, add appends the
 * pairs in call order, and get wraps the finished text. The banner click is the exception: its
 * values travel as form fields, so its address ends at the route. No state is kept between calls.
 */
#include "corvane/Requests.h"

#include "corvane/Path.h"

namespace corvane {
namespace {

// Route as it stands, then each value percent-encoded behind its "&name=".
class Address {
public:
    // Path::url() ends in "?r=", so the route joins it directly and each later pair can start with
    // "&".
    explicit Address(const std::string& route) : text_(Path::url() + route) {}
    Address& add(const std::string& name, const std::string& value) {
        // Only the value is encoded, so names must be plain literals. A key "a&b" is appended as
        // "&key=a%26b", so its "&" cannot start a pair of its own.
        text_ += "&" + name + "=" + rt::percentEncode(value);
        return *this;
    }
    Address& add(const std::string& name, int value) { return add(name, std::to_string(value)); }
    rt::URLRequest get() const { return rt::URLRequest(text_); }

private:
    std::string text_;
};

} // namespace

rt::URLRequest Requests::auth(const std::string& key, bool install, const std::string& udid,
                              const std::string& installedGames) {
    // The flag is spelled out as a word: a bare bool would convert to the int overload and go out
    // as 1 or 0.
    return Address("getAuth/index")
        .add("key", key)
        .add("install", install ? "true" : "false")
        .add("udid", udid)
        .add("instantiate", "true")
        .add("installed_games", installedGames)
        .get();
}

rt::URLRequest Requests::moreApps(const std::string& key, const std::string& installedGames) {
    return Address("campaign/viewMoreapps").add("key", key).add("installed_games", installedGames).get();
}

rt::URLRequest Requests::campaign(const std::string& key, const std::string& installedGames) {
    return Address("campaign/view").add("key", key).add("installed_games", installedGames).get();
}

// Three ints in a row, so the compiler accepts them in any order; bannerImpression takes the game
// id last instead.
rt::URLRequest Requests::moreAppsClick(int campaignId, int gameId, int masterId, const std::string& deviceId) {
    return Address("sendData/moreappsClick")
        .add("id_campaign", campaignId)
        .add("game_id", gameId)
        .add("master_id", masterId)
        .add("device_id", deviceId)
        .get();
}

rt::URLRequest Requests::moreAppsImpression(const std::string& pairs, int masterId, const std::string& deviceId) {
    return Address("sendData/moreappsImpression")
        .add("id_campaigns", pairs)
        .add("master_id", masterId)
        .add("device_id", deviceId)
        .get();
}

rt::URLRequest Requests::bannerImpression(int campaignId, int masterId, const std::string& deviceId, int gameId) {
    return Address("sendData/impression")
        .add("id_campaign", campaignId)
        .add("master_id", masterId)
        .add("device_id", deviceId)
        .add("game_id", gameId)
        .get();
}

rt::URLRequest Requests::bannerImpressions(const std::string& pairs, int masterId, const std::string& deviceId) {
    // This route has a "/" before its first pair, unlike the single impression.
    return Address("sendData/impression/")
        .add("id_campaigns", pairs)
        .add("master_id", masterId)
        .add("device_id", deviceId)
        .get();
}

rt::URLRequest Requests::bannerClick(const std::string& gameId, const std::string& deviceId, int campaignId,
                                     int masterId) {
    // The campaign id goes out as creative_id here, not as id_campaign like in the addresses
    // above.
    rt::URLRequest request(Path::url() + "sendData/click");
    request.method = "POST";
    request.data.set("id_game", gameId);
    request.data.set("device_id", deviceId);
    request.data.set("creative_id", std::to_string(campaignId));
    request.data.set("master_id", std::to_string(masterId));
    return request;
}

} // namespace corvane
