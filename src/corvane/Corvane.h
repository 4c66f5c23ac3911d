#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "corvane/Answers.h"
#include "corvane/CampaignConsumer.h"
#include "corvane/ListConsumer.h"
#include "runtime/io/Http.h"

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
class EventDispatcher;
} // namespace rt

namespace corvane {

class StorageInstalledGames;

// `key` is the game key; `banner` holds the arguments of the last `show`, once there was one.
struct Params {
    std::string key;
    std::optional<BannerParams> banner;
};

// The host game's one entry into the cross-promotion library. Static members only; the state
// belongs to the current runtime and lives as long as it.
class Corvane {
public:
    Corvane() = delete;

    static constexpr const char* MOREAPPS_CLICKED = "moreAppsClicked";
    static constexpr const char* MOREAPPS_DISMISSED = "moreAppsDismissed";
    static constexpr const char* BANNER_CLICKED = "bannerClicked";
    static constexpr const char* EXTERNAL_LOG = "externalLog";

    static constexpr double AUTH_GATE_MS = 6000;
    static constexpr double LIST_GATE_MS = 1500;

    // Starts the library once; a later call only replaces the banner version, alignment and params.
    static void init(const std::string& key, int bannerVersionA = 2, int bannerAlignA = 0);
    // Shows the panel over the holder's stage when there are games, and reports the impression.
    static void showMoreGamesApp(const std::shared_ptr<rt::DisplayObject>& holder);
    // Builds the banner inside `_this` (see CampaignConsumer).
    static void show(const std::string& type, double x, double y, double width, double height,
                     const std::shared_ptr<rt::DisplayObjectContainer>& _this, double container_x, double container_y,
                     double container_width, double container_height, double thumb_size = 0);
    // Closes the panel and removes the banner; always false.
    static bool hide();

    // Carries "moreAppsClicked", "moreAppsDismissed", "bannerClicked" and "externalLog".
    static rt::EventDispatcher& DISPACHER();

    static bool moreGamesEnable();
    static void setMoreGamesEnable(bool enable);
    // The last line of debugLog, valid while "externalLog" is delivered.
    static const std::string& testEventText();

    // Silent: the library's chatter. A sink may listen (tests).
    static void log(const std::string& message);
    static void setLogSink(std::function<void(const std::string&)> sink);
    // To the debug output, then "externalLog".
    static void debugLog(const std::string& message);
    // An answer that cannot be used: to the debug output, addresses masked; never fatal.
    static void reportError(const std::string& message);

    // What the panel and the banner read.
    static bool inited();
    static Params& params();
    static int bannerVersion();
    static int bannerAlign();
    static bool appDeactivatedNow();
    static int master_id();
    static const std::string& udid();
    static const std::string& moreGamesAppList();
    static std::string installedGames(); // "" before init
    static ListConsumer* moreGamesApp(); // null before init
    static CampaignConsumer& banner();   // made on first use
    static const StorageInstalledGames* storageInstalledGames();

    // The gates (0 idle / -1 out / 1 answered; -1 waiting / 0 may send / 1 known).
    static int getAuthLoaded();
    static int moreGameListloaded();

    // Request 3 for the banner: a usable answer goes to banner().onCampaign.
    static void requestCampaign();
    // A report (requests 4 to 8): its answer is dropped, or logged as "Impression: " + text.
    static void sendReport(const rt::URLRequest& request, bool logAnswer = false);
    // The click function handed to the panel.
    static void clickGame(const ListGame& game);

    // Seams, installed before init (the library's defaults otherwise).
    static void setListConsumerFactory(ListConsumerFactory factory);
    static void setCampaignConsumerFactory(CampaignConsumerFactory factory);
};

} // namespace corvane
