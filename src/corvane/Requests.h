#pragma once
#include <string>

#include "runtime/io/Http.h"

namespace corvane {

// The server's eight requests, byte for byte: API base + route + "&key=value" pairs with every
// value percent-encoded. Campaign and game ids are integers; pairs are "campaign_game" joined by ",".
class Requests {
public:
    static rt::URLRequest auth(const std::string& key, bool install, const std::string& udid,
                               const std::string& installedGames);
    static rt::URLRequest moreApps(const std::string& key, const std::string& installedGames);
    static rt::URLRequest campaign(const std::string& key, const std::string& installedGames);
    static rt::URLRequest moreAppsClick(int campaignId, int gameId, int masterId, const std::string& deviceId);
    static rt::URLRequest moreAppsImpression(const std::string& pairs, int masterId, const std::string& deviceId);
    static rt::URLRequest bannerImpression(int campaignId, int masterId, const std::string& deviceId, int gameId);
    static rt::URLRequest bannerImpressions(const std::string& pairs, int masterId, const std::string& deviceId);
    // POST form fields id_game, device_id, creative_id, master_id.
    static rt::URLRequest bannerClick(const std::string& gameId, const std::string& deviceId, int campaignId,
                                      int masterId);
};

} // namespace corvane
