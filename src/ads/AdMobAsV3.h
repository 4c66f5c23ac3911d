#pragma once
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/EventDispatcher.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/platform/ads/Adverts.h"
#include "runtime/time/Timer.h"

namespace game {

// The game's only contact with the advertising extension: one banner at a time at the top or
// bottom centre with a band and stripe behind it, preloaded interstitials shown on request (with
// a three-second "Loading" overlay if asked), a 7 s hold after the app regains focus and at most
// five interstitials per run. Outcomes are announced as plain events.
class AdMobAsV3 : public rt::EventDispatcher {
public:
    static constexpr const char* DESTROY_BANNER = "DESTROY_BANNER";
    static constexpr const char* FAILED_LOAD = "FAILED_LOAD";
    static constexpr const char* SCREEN_DISMISSED = "SCREEN_DISMISSED";
    static constexpr const char* LEAVE_APPLICATION = "LEAVE_APPLICATION";
    static constexpr const char* TIMER_ENDED = "TIMER_ENDED";
    static constexpr const char* SCREEN_PRESENTED = "SCREEN_PRESENTED";

    static constexpr int ACTIVATE_TIME_DELAY = 7000;
    static constexpr int SUB_BANNER_SPACE = 16;
    static constexpr unsigned _subBannerColor = 0x000000;
    static constexpr unsigned _additionalColor = 0xF4DE28;
    static constexpr int _additionalHeight = 8;
    static constexpr const char* LOADING_SYMBOL = "Loading";
    static constexpr const char* LOADING_NAME = "loadingMessageAd";

    // Construction subscribes to the extension and the application: it needs a shared_ptr.
    static std::shared_ptr<AdMobAsV3> create(std::shared_ptr<rt::Stage> stage, std::string androidBannerId = "",
                                             std::string androidInterstitialId = "", std::string iosBannerId = "",
                                             std::string iosInterstitialId = "", int width = 700, int height = 500,
                                             bool childDirected = false, bool testDevices = false,
                                             bool preloadInterstitial = true);

    // Shared by every manager of the run (kept in the runtime, so each test starts afresh).
    static bool isInit();
    static int& interstialShowedUp();
    static int& interstialShowedUpMax();

    bool isSupported() const;
    bool isTablet() const;
    double getScreenInche() const;

    void showAdTopCenter(bool smart = true, int delay = 0, const std::string& kind = "SMART_BANNER");
    void showAdBottomCenter(bool smart = true, int delay = 0, const std::string& kind = "SMART_BANNER");
    void destroyAd();
    void refreshAd();
    void setVisibility(bool visible);
    void toggleAdVisibility();

    void loadInterstitialAd(bool autoDisplay = true, int maxDelaySecond = 0, bool preload = false);
    bool isInterstitialReady();
    // Ends in FAILED_LOAD or SCREEN_DISMISSED on every path; FAILED_LOAD at once while showAds is off.
    void showInterstitialAd(bool withOverlay = false);
    void timerHandlerEndDestroyBannerStart(int ms = 0);
    void setPreloadInterstitial(bool preload) { _preloadInterstitial = preload; }

    bool showAds = true;
    bool deactivateMode = false;
    int timerLastActivate = 0;
    bool adIsVisible = true;

    const std::string& bannerPosition() const { return _bannerPosition; }
    std::shared_ptr<rt::MovieClip> loadingMc() const { return _loadingMc; }
    std::shared_ptr<rt::Shape> subBanner() const { return _subBanner; }
    std::shared_ptr<rt::Shape> secondBanner() const { return _secondBanner; }
    // The stage rectangle the band and its stripe cover while they show: the banner lies on it.
    std::optional<rt::Rectangle> bandArea() const;
    std::shared_ptr<rt::Timer> timer() const { return _timer; }

private:
    AdMobAsV3() = default;
    void init(bool childDirected, bool testDevices);
    rt::ads::AdvertExtension& extension() const { return *_extension; }

    void showAd(rt::ads::BannerAlign align, bool smart, int delay, const std::string& kind);
    void onBannerTimerEnd();
    void startWaitTimer(double delayMs, int ticks);
    void onWaitTick(rt::Event& event);
    void onWaitComplete(rt::Event& event);
    void detachWaitHandlers(rt::Timer& timer);

    bool readyToShow() const;
    bool showNow();
    void announce(const char* type);

    void onLoadingStep();
    void stopLoadingStep();
    void fadeOutLoading();
    void removeLoading();

    void onDeactivate();
    void onExiting();
    void onActivate();

    void onFailedToReceive(rt::Event& event);
    void onReceived(rt::Event& event);
    void onPresented();
    void onDismissed();
    void onLeaveApplication();
    void preloadNext();

    void placeBand();
    void removeBand();

    std::shared_ptr<rt::ads::AdvertExtension> _extension;
    std::weak_ptr<rt::Stage> _stage; // the stage holds the game that holds this manager
    int _stageWidth = 0;
    int _stageHeight = 0;
    std::string _interstitialId, _androidInterstitialId, _iosInterstitialId;
    bool _preloadInterstitial = true;
    std::shared_ptr<rt::Timer> _timer;
    std::string _bannerPosition;
    std::shared_ptr<rt::Shape> _subBanner;
    std::shared_ptr<rt::Shape> _secondBanner;
    std::shared_ptr<rt::MovieClip> _loadingMc;
    double _frameLoaded = 0;
    double _percentage = 0;
};

} // namespace game
