/*
 * Declares three abstract services, for banner and interstitial adverts, for Chartboost and for
 * the app-rating prompt, together with the events they send. Each service is an EventDispatcher
 * fetched through its static current(), which picks a desktop or a simulated implementation for
 * the current runtime. Requests return at most a yes or no; what becomes of them is told by
 * events, some sent before the call returns, so listeners belong on the service before the first
 * request. installAdServices discards the services made so far, so whoever kept a pointer from
 * current() must fetch it again and add its listeners again.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Event.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Geometry.h"

namespace rt {
class Runtime;
}

namespace rt::ads {

// ---- advertising extension (banners and interstitials) -----------------------------------------

enum class BannerKind { Smart, Standard, IabLeaderboard };
enum class BannerAlign { Top, Bottom }; // always centred horizontally
inline constexpr const char* IAB_LEADERBOARD = "IAB_LEADERBOARD"; // the kind's name in the manager's calls

// One class serves banners and interstitials alike. Only receivedAd fills in rect and
// interstitial; in other events they keep their defaults, so a failure does not tell which kind of
// advert it was for.
class AdEvent : public Event {
public:
    static constexpr const char* FAILED_TO_RECEIVE_AD = "failedToReceiveAd";
    static constexpr const char* RECEIVED_AD = "receivedAd";
    static constexpr const char* SCREEN_PRESENTED = "screenPresented";
    static constexpr const char* SCREEN_DISMISSED = "screenDismissed";
    static constexpr const char* LEAVE_APPLICATION = "leaveApplication";
    explicit AdEvent(std::string type, std::string why = "", Rectangle box = {}, bool isInterstitial = false)
        : Event(std::move(type)), reason(std::move(why)), rect(box), interstitial(isInterstitial) {}
    std::string reason;  // failedToReceiveAd
    Rectangle rect;      // receivedAd: the advert in device pixels
    bool interstitial;   // receivedAd
};

class AdvertExtension : public EventDispatcher {
public:
    // Makes the service on the first call for a runtime and returns the same object afterwards,
    // until another is installed.
    static std::shared_ptr<AdvertExtension> current();

    virtual bool isSupported() const = 0;
    virtual void init(const std::string& androidBannerId, const std::string& iosBannerId) = 0;
    // Returns nothing: the simulated service answers later with receivedAd or failedToReceiveAd,
    // the desktop one not at all.
    virtual void showBanner(BannerKind kind, BannerAlign align) = 0;
    virtual void destroyBanner() = 0;
    virtual void refreshBanner() = 0;
    virtual bool setBannerVisible(bool visible) = 0; // false (refused) when no banner is loaded
    virtual void setChildDirected(bool childDirected) = 0;
    virtual std::vector<std::string> testDeviceIds() const = 0;
    virtual void addTestDevices(const std::vector<std::string>& ids) = 0;
    // False when the request is refused.
    virtual bool loadInterstitial(const std::string& androidId, const std::string& iosId, bool autoShow) = 0;
    virtual bool isInterstitialReady() const = 0;
    // Uses up the loaded interstitial, so each showing needs its own loadInterstitial. False when
    // none is ready or one is already on display.
    virtual bool showInterstitial() = 0;
};

// ---- Chartboost client ---------------------------------------------------------------------------

class ChartboostEvent : public Event {
public:
    static constexpr const char* DID_INITIALIZE = "didInitialize";
    // Sent however the interstitial ends. Before it comes didClickInterstitial if the player
    // followed the advert; after it comes didCloseInterstitial if the player did not.
    static constexpr const char* DID_DISMISS_INTERSTITIAL = "didDismissInterstitial";
    static constexpr const char* DID_CLOSE_INTERSTITIAL = "didCloseInterstitial";
    static constexpr const char* DID_CLICK_INTERSTITIAL = "didClickInterstitial";
    static constexpr const char* DID_FAIL_TO_LOAD_INTERSTITIAL = "didFailToLoadInterstitial";
    static constexpr const char* DID_CACHE_INTERSTITIAL = "didCacheInterstitial";
    static constexpr const char* DID_CLOSE_MORE_APPS = "didCloseMoreApps";
    static constexpr const char* DID_DISMISS_MORE_APPS = "didDismissMoreApps";
    static constexpr const char* DID_CLICK_MORE_APPS = "didClickMoreApps";
    static constexpr const char* DID_FAIL_TO_LOAD_MORE_APPS = "didFailToLoadMoreApps";
    static constexpr const char* DEFAULT_LOCATION = "Default";
    explicit ChartboostEvent(std::string type, std::string where = DEFAULT_LOCATION, std::string problem = "")
        : Event(std::move(type)), location(std::move(where)), error(std::move(problem)) {}
    std::string location;
    std::string error;
};

class ChartboostClient : public EventDispatcher {
public:
    static std::shared_ptr<ChartboostClient> current();

    virtual bool isAndroid() const = 0;
    virtual bool isIOS() const = 0;
    virtual void startWith(const std::string& appId, const std::string& appSignature) = 0;
    // The default argument belongs to this interface. The overrides do not repeat it, so a call
    // through an implementation's own type must pass the location.
    virtual void cacheInterstitial(const std::string& location = ChartboostEvent::DEFAULT_LOCATION) = 0;
    virtual bool hasInterstitial(const std::string& location = ChartboostEvent::DEFAULT_LOCATION) const = 0;
    virtual void showInterstitial(const std::string& location = ChartboostEvent::DEFAULT_LOCATION) = 0;
    virtual void setAutoCacheAds(bool on) = 0;
    virtual void cacheMoreApps(const std::string& location = ChartboostEvent::DEFAULT_LOCATION) = 0;
};

// ---- app-rating prompt ---------------------------------------------------------------------------

class RatingEvent : public Event {
public:
    static constexpr const char* USER_DID_RATE = "userDidRate";
    static constexpr const char* USER_DECLINED_TO_RATE = "userDeclinedToRate";
    static constexpr const char* USER_WILL_NEVER_RATE = "userWillNeverRate";
    static constexpr const char* COULD_NOT_CONNECT = "couldNotConnect";
    static constexpr const char* PROMPT_SHOWN = "promptShown";
    explicit RatingEvent(std::string type) : Event(std::move(type)) {}
};

struct RatingTexts {
    std::string title, message, rateLabel, laterLabel, neverLabel;
};

// create sets the thresholds; applicationLaunched and incrementEventCounter feed the counts
// compared with them. In the simulated service only incrementEventCounter can bring up the prompt
// by itself, so a launch that meets the last condition shows nothing until the next event.
class RatingExtension : public EventDispatcher {
public:
    static std::shared_ptr<RatingExtension> current();

    virtual bool isSupported() const = 0;
    // The four conditions: launches, events, days since the first launch, days before reminding.
    virtual void create(const std::string* appId, const RatingTexts& texts, int launches, int events, int days,
                        int remindDays) = 0;
    virtual void setAutoPrompt(bool on) = 0;
    virtual void applicationLaunched() = 0;
    virtual void useAmazonStore(bool on) = 0;
    virtual bool areRatingConditionsMet() const = 0;
    virtual bool didRateCurrentVersion() const = 0;
    virtual void showRatingDialog(const RatingTexts& texts) = 0;
    virtual void incrementEventCounter() = 0;
    virtual void setInlineStoreView(bool on) = 0;
    virtual void goToRatingPage() = 0;
};

// ---- choosing the implementations ----------------------------------------------------------------

// Desktop ("not supported") or simulated (placeholders on the stage), per runtime; the choice
// follows the "simulatedAdverts" setting unless installed explicitly.
void installAdServices(Runtime& runtime, bool simulated);

} // namespace rt::ads
