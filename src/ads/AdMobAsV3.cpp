/*
 * Drives banners and interstitials through the advert extension and turns its events, and the
 * timers kept here, into announcements for listeners. A banner starts in showAd; when the
 * extension reports it received, onReceived puts two coloured strips on the stage, sized from the
 * advert. An interstitial is loaded by loadInterstitialAd, which may poll on a timer until it is
 * ready, and is shown by showNow, either directly or once the loading overlay has run its course.
 * The app's focus events switch showAds, which gates new requests, and _timer serves both the
 * banner countdown and the interstitial wait.
 */
#include "ads/AdMobAsV3.h"

#include <cmath>
#include <sstream>

#include "runtime/assets/Library.h"
#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/platform/Capabilities.h"
#include "runtime/text/TextField.h"
#include "runtime/time/Tweens.h"

namespace game {

namespace {

// Held as a singleton of the current runtime, so the counts are common to all AdMobAsV3 objects in
// it and outlive each of them.
struct RunCounts {
    bool isInit = false;
    int showedUp = 0;
    int showedUpMax = 5;
};
RunCounts& runCounts() { return *rt::Runtime::current().singleton<RunCounts>(); }

void log(const std::string& text) { rt::trace("[AdMob] " + text); }

void detach(const std::shared_ptr<rt::DisplayObject>& object) {
    if (!object) return;
    // An object that is on no parent is left alone, so detaching twice does no harm.
    if (auto parent = object->parent()) parent->removeChild(object);
}

std::string describe(const rt::Rectangle& r) {
    std::ostringstream out;
    out << "(x=" << r.x << ", y=" << r.y << ", w=" << r.width << ", h=" << r.height << ")";
    return out.str();
}

// Drawn from the origin, so the caller places the strip with setY alone.
std::shared_ptr<rt::Shape> strip(double width, double height, unsigned color) {
    auto shape = std::make_shared<rt::Shape>();
    shape->graphics().beginFill(color);
    shape->graphics().drawRect(0, 0, width, height);
    shape->graphics().endFill();
    return shape;
}

// The overlay art, or an empty clip when the library lacks it: the wait must still end.
std::shared_ptr<rt::MovieClip> makeLoading() {
    try {
        if (rt::Library::installed() && rt::Library::hasSymbol(AdMobAsV3::LOADING_SYMBOL))
            if (auto clip = rt::Library::createAs<rt::MovieClip>(AdMobAsV3::LOADING_SYMBOL)) return clip;
    } catch (const std::exception& e) {
        log(std::string("Loading overlay: ") + e.what());
    }
    log("no \"Loading\" symbol: the overlay is drawn empty");
    return std::make_shared<rt::MovieClip>();
}

} // namespace

bool AdMobAsV3::isInit() { return runCounts().isInit; }
int& AdMobAsV3::interstialShowedUp() { return runCounts().showedUp; }
// Returned by reference, like the count above: a caller can raise the limit or reset the count.
int& AdMobAsV3::interstialShowedUpMax() { return runCounts().showedUpMax; }

std::shared_ptr<AdMobAsV3> AdMobAsV3::create(std::shared_ptr<rt::Stage> stage, std::string androidBannerId,
                                             std::string androidInterstitialId, std::string iosBannerId,
                                             std::string iosInterstitialId, int /*width*/, int /*height*/,
                                             bool childDirected, bool testDevices, bool preloadInterstitial) {
    std::shared_ptr<AdMobAsV3> self(new AdMobAsV3());
    // The stage is held weakly, so each later use has to lock it and cope with its absence. Its
    // size is copied once, here, and later layout works from that copy.
    self->_stage = stage;
    self->_stageWidth = stage->stageWidth();
    self->_stageHeight = stage->stageHeight();
    runCounts().isInit = true;
    const bool ios = rt::Capabilities::current().manufacturer.find("iOS") != std::string::npos;
    self->_androidInterstitialId = std::move(androidInterstitialId);
    self->_iosInterstitialId = std::move(iosInterstitialId);
    self->_interstitialId = ios ? self->_iosInterstitialId : self->_androidInterstitialId;
    self->_preloadInterstitial = preloadInterstitial;
    self->adIsVisible = true;
    self->_extension = rt::ads::AdvertExtension::current();
    if (!self->_extension->isSupported()) {
        log("AdMob is not supported on this platform.");
        // The object is returned usable but inert: no listener is attached and nothing is
        // preloaded, while isSupported answers false and the methods check it before they touch
        // the extension.
        return self;
    }
    log("initializing AdMob...");
    self->_extension->init(androidBannerId, iosBannerId);
    log("AdMob Initialized!");
    self->init(childDirected, testDevices);
    return self;
}

// Listeners go on before anything is loaded, so that a result of the first preload finds its
// handler. The child-directed flag and the test devices are also set first, ahead of that first
// request.
void AdMobAsV3::init(bool childDirected, bool testDevices) {
    using rt::ads::AdEvent;
    extension().addEventListener(AdEvent::FAILED_TO_RECEIVE_AD, rt::Listener(this, &AdMobAsV3::onFailedToReceive));
    extension().addEventListener(AdEvent::RECEIVED_AD, rt::Listener(this, &AdMobAsV3::onReceived));
    extension().addEventListener(AdEvent::SCREEN_PRESENTED, rt::Listener(this, &AdMobAsV3::onPresented));
    extension().addEventListener(AdEvent::SCREEN_DISMISSED, rt::Listener(this, &AdMobAsV3::onDismissed));
    extension().addEventListener(AdEvent::LEAVE_APPLICATION, rt::Listener(this, &AdMobAsV3::onLeaveApplication));
    extension().setChildDirected(childDirected);
    if (testDevices) extension().addTestDevices(extension().testDeviceIds());
    if (_preloadInterstitial) {
        log("preloading interstitial");
        loadInterstitialAd(false, 0, true);
    }
    auto& app = rt::Application::current();
    app.addEventListener(rt::Event::DEACTIVATE, rt::Listener(this, &AdMobAsV3::onDeactivate));
    app.addEventListener(rt::Event::EXITING, rt::Listener(this, &AdMobAsV3::onExiting));
    app.addEventListener(rt::Event::ACTIVATE, rt::Listener(this, &AdMobAsV3::onActivate));
}

bool AdMobAsV3::isSupported() const { return _extension && _extension->isSupported(); }
bool AdMobAsV3::isTablet() const { return rt::DeviceInfo::isTablet(); }
double AdMobAsV3::getScreenInche() const { return rt::DeviceInfo::screenInches(); }

void AdMobAsV3::announce(const char* type) { dispatchEvent(rt::Event(type)); }

// ---- focus -------------------------------------------------------------------------------------

void AdMobAsV3::onDeactivate() {
    rt::trace("onDeactivate AdMob");
    // Both flags are needed: showAds alone stops requests, while deactivateMode tells a waiting
    // timer to extend itself and the overlay to stop counting frames. onExiting clears only
    // showAds, so a wait is not extended for it.
    showAds = false;
    deactivateMode = true;
}

void AdMobAsV3::onExiting() {
    rt::trace("onExiting AdMob");
    showAds = false;
}

void AdMobAsV3::onActivate() {
    rt::trace("onActivate AdMob");
    // readyToShow measures from this moment, which holds interstitials back for a while after each
    // return to the app.
    timerLastActivate = rt::getTimer();
    showAds = true;
    deactivateMode = false;
    if (_timer && _timer->running()) {
        // A wait that was still running is given up on return. Its handlers come off before the
        // stop, and the two announcements that onWaitComplete would have made are made here
        // instead, so the requester still gets its answer.
        detachWaitHandlers(*_timer);
        _timer->stop();
        announce(FAILED_LOAD);
        announce(TIMER_ENDED);
    }
}

// ---- banner ------------------------------------------------------------------------------------

void AdMobAsV3::showAdTopCenter(bool smart, int delay, const std::string& kind) {
    showAd(rt::ads::BannerAlign::Top, smart, delay, kind);
}

void AdMobAsV3::showAdBottomCenter(bool smart, int delay, const std::string& kind) {
    showAd(rt::ads::BannerAlign::Bottom, smart, delay, kind);
}

void AdMobAsV3::showAd(rt::ads::BannerAlign align, bool smart, int delay, const std::string& kind) {
    if (!showAds) return;
    const bool top = align == rt::ads::BannerAlign::Top;
    log(top ? "->display ad top left..." : "->display ad bottom center...");
    // Values below 100 are taken as seconds: 5 becomes 5000 ms and 0 stays 0, which means no
    // countdown. 100 and above are taken as milliseconds already.
    if (delay < 100) {
        log("->parameters is originally in millisecond, we multiplied by 1000 to make it in milliseconds.");
        delay *= 1000;
    }
    if (delay > 0) timerHandlerEndDestroyBannerStart(delay);
    // Must follow the countdown call: a delay of, say, 500 makes that call run destroyAd, which
    // clears _bannerPosition. onReceived reads the value later to place the strips.
    _bannerPosition = top ? "top" : "bottom";
    if (!isSupported()) return;
    // smart wins over kind. With smart false, a kind that is neither of the two names below
    // requests no banner.
    if (smart)
        extension().showBanner(rt::ads::BannerKind::Smart, align);
    else if (kind == "BANNER")
        extension().showBanner(rt::ads::BannerKind::Standard, align);
    else if (kind == rt::ads::IAB_LEADERBOARD)
        extension().showBanner(rt::ads::BannerKind::IabLeaderboard, align);
}

// Starts a single-tick countdown from 1000 ms up; at 999 or less the current banner is destroyed
// immediately and no timer is made.
void AdMobAsV3::timerHandlerEndDestroyBannerStart(int ms) {
    if (ms > 999) {
        log("start, timerHandlerEndDestroyBannerStart function");
        _timer = std::make_shared<rt::Timer>(ms, 1);
        _timer->addEventListener(rt::TimerEvent::TIMER_COMPLETE, rt::Listener(this, &AdMobAsV3::onBannerTimerEnd));
        _timer->start();
        return;
    }
    destroyAd();
    log("failed starting timerHandlerEndDestroyBannerStart function because the delay is below 1 second");
}

void AdMobAsV3::onBannerTimerEnd() {
    log("end, timerHandlerEndDestroyBanner function");
    // Listeners hear TIMER_ENDED first and DESTROY_BANNER second, the latter from destroyAd.
    announce(TIMER_ENDED);
    destroyAd();
}

void AdMobAsV3::destroyAd() {
    log("Destroying ad.**");
    if (isSupported()) extension().destroyBanner();
    _bannerPosition.clear();
    removeBand();
    // Announced on each call, even when there was no banner or no advert support, so listeners
    // must not take it as proof that one was showing.
    announce(DESTROY_BANNER);
    log("->ad destroyed");
}

void AdMobAsV3::refreshAd() {
    log("Refreshing banner ad.");
    if (isSupported()) extension().refreshBanner();
}

void AdMobAsV3::setVisibility(bool visible) {
    log("Toggle visibility.");
    if (visible)
        placeBand();
    else
        removeBand();
    const bool accepted = isSupported() && extension().setBannerVisible(visible);
    // The wish is recorded even if the extension refuses; only the strips are taken back.
    // toggleAdVisibility differs in that a refusal also restores the old flag.
    adIsVisible = visible;
    if (!accepted) {
        log("cant change visibility - do you have an ad loaded?");
        removeBand();
    }
}

void AdMobAsV3::toggleAdVisibility() {
    adIsVisible = !adIsVisible;
    log("Toggle visibility.");
    if (adIsVisible)
        placeBand();
    else
        removeBand();
    if (!(isSupported() && extension().setBannerVisible(adIsVisible))) {
        log("cant change visibility - do you have an ad loaded?");
        adIsVisible = !adIsVisible;
        removeBand();
    }
}

// Puts back strips that onReceived made earlier; before the first banner both are null and nothing
// is added. The second strip is added last and so lies above the first.
void AdMobAsV3::placeBand() {
    auto stage = _stage.lock();
    if (!stage) return;
    if (_subBanner) stage->addChild(_subBanner);
    if (_secondBanner) stage->addChild(_secondBanner);
}

// The union of the strips now on the stage, in stage coordinates, or nothing when neither is.
// Strips covering y 0 to 50 and 50 to 55 give one area from 0 to 55.
std::optional<rt::Rectangle> AdMobAsV3::bandArea() const {
    std::optional<rt::Rectangle> area;
    for (const auto& strip : {_subBanner, _secondBanner}) {
        auto stage = strip ? strip->stage() : nullptr;
        if (!stage) continue;
        const rt::Rectangle box = strip->getBounds(stage.get());
        area = area ? area->united(box) : box;
    }
    return area;
}

// Takes the strips off the stage but keeps the objects, which lets placeBand show them again.
void AdMobAsV3::removeBand() {
    detach(_subBanner);
    detach(_secondBanner);
}

void AdMobAsV3::onReceived(rt::Event& event) {
    auto* ad = dynamic_cast<rt::ads::AdEvent*>(&event);
    if (!ad) return;
    log("Dimensions: " + describe(ad->rect));
    if (ad->interstitial) return;
    // The old strips must leave the stage before the members are overwritten below, or nothing
    // could remove them later.
    removeBand();
    const int screenHeight = rt::Capabilities::current().screenResolutionY;
    // Converts the advert's height from screen pixels to stage units. With a stage 600 high on a
    // screen of 1200 the ratio is 0.5, so an advert and spacing of 100 together need a strip of
    // 50. An unknown screen height leaves sizes unscaled.
    const double ratio = screenHeight > 0 ? static_cast<double>(_stageHeight) / screenHeight : 1;
    const double bandHeight = (ad->rect.height + SUB_BANNER_SPACE) * ratio;
    const double stripeHeight = _additionalHeight * ratio;
    const double width = _stageWidth;
    _subBanner = strip(width, bandHeight, _subBannerColor);
    _secondBanner = strip(width, stripeHeight, _additionalColor);
    if (_bannerPosition == "top") {
        _subBanner->setY(0);
        _secondBanner->setY(bandHeight);
    } else {
        // From the bottom up: with a stage of 600, a band of 50 and a stripe of 5, the band starts
        // at 550 and the stripe at 545, directly above it.
        _subBanner->setY(_stageHeight - bandHeight);
        _secondBanner->setY(_stageHeight - bandHeight - stripeHeight);
    }
    placeBand();
}

// ---- interstitials -----------------------------------------------------------------------------

bool AdMobAsV3::isInterstitialReady() {
    if (!showAds) return false;
    const bool ready = isSupported() && extension().isInterstitialReady();
    log(ready ? "pending interstitial ready!" : "pending interstitial not ready!");
    return ready;
}

void AdMobAsV3::loadInterstitialAd(bool autoDisplay, int maxDelaySecond, bool preload) {
    if (!showAds) return;
    // The limit is tested when loading, not when showing. With the default maximum of 5, a load
    // asked for after five counted interstitials is answered with FAILED_LOAD.
    if (interstialShowedUp() >= interstialShowedUpMax()) {
        log("reached Maximum Interstitial Limit");
        announce(FAILED_LOAD);
        return;
    }
    const bool supported = isSupported();
    if (autoDisplay) {
        // The extension displays this one itself and showNow is not involved, so it is counted as
        // soon as the load is accepted.
        if (supported && extension().loadInterstitial(_androidInterstitialId, _iosInterstitialId, true))
            ++interstialShowedUp();
        else
            announce(FAILED_LOAD);
        return;
    }
    // Loads without showing and starts no timer; a later request finds the advert ready.
    if (preload) {
        if (!(supported && extension().loadInterstitial(_androidInterstitialId, _iosInterstitialId, false)))
            announce(FAILED_LOAD);
        return;
    }
    if (!(supported && extension().isInterstitialReady())) {
        if (!(supported && extension().loadInterstitial(_androidInterstitialId, _iosInterstitialId, false))) {
            _timer.reset();
            announce(FAILED_LOAD);
            return;
        }
        // Polls once a second, so maxDelaySecond is also the number of ticks: 10 waits up to about
        // ten seconds. An advert that is ready already gets a single tick after three seconds, and
        // is shown by the same onWaitTick.
        startWaitTimer(1000, maxDelaySecond);
    } else {
        log("interstitial ready");
        startWaitTimer(3000, 1);
    }
}

void AdMobAsV3::startWaitTimer(double delayMs, int ticks) {
    _timer = std::make_shared<rt::Timer>(delayMs, ticks);
    _timer->addEventListener(rt::TimerEvent::TIMER, rt::Listener(this, &AdMobAsV3::onWaitTick));
    _timer->addEventListener(rt::TimerEvent::TIMER_COMPLETE, rt::Listener(this, &AdMobAsV3::onWaitComplete));
    _timer->start();
}

// Must name the same object and method pairs as startWaitTimer, or the handlers would stay
// attached.
void AdMobAsV3::detachWaitHandlers(rt::Timer& timer) {
    timer.removeEventListener(rt::TimerEvent::TIMER, rt::Listener(this, &AdMobAsV3::onWaitTick));
    timer.removeEventListener(rt::TimerEvent::TIMER_COMPLETE, rt::Listener(this, &AdMobAsV3::onWaitComplete));
}

void AdMobAsV3::onWaitTick(rt::Event& event) {
    auto timer = event.currentTargetAs<rt::Timer>();
    if (!timer) return;
    if (isSupported() && extension().isInterstitialReady() && showAds) {
        // Detached before the show, so that onWaitComplete cannot report a failure for a wait that
        // has found its advert.
        detachWaitHandlers(*timer);
        timer->stop();
        showInterstitialAd(false);
        log("timer interstitial stopped");
    } else if (!showAds && deactivateMode) {
        log("timer is extended");
        if (timer->repeatCount() > 0) {
            // While the app is in the background each tick buys another: on tick 5 of 5 the count
            // becomes 6 and the wait goes on. It ends when onActivate gives it up. A repeat count
            // of 0 is left as it is.
            timer->setRepeatCount(timer->repeatCount() + 1);
            // On its last tick the timer has already stopped: the extra tick restarts it.
            if (!timer->running()) timer->start();
        }
    } else {
        log("timer interstitial not ready");
    }
}

void AdMobAsV3::onWaitComplete(rt::Event& event) {
    auto timer = event.currentTargetAs<rt::Timer>();
    // The timer sends its last TIMER before TIMER_COMPLETE, so onWaitTick may have restarted it by
    // now; announcing a failure then would end a wait that still goes on.
    if (timer && timer->running()) return; // extended on its last tick
    announce(FAILED_LOAD);
    announce(TIMER_ENDED);
    log("timer interstitial ended");
}

bool AdMobAsV3::readyToShow() const {
    return isSupported() && extension().isInterstitialReady() && showAds &&
           rt::getTimer() - timerLastActivate > ACTIVATE_TIME_DELAY;
}

// Shows the ready interstitial; false when none could be shown.
bool AdMobAsV3::showNow() {
    // The count rises only after the extension has accepted the show, so refused attempts do not
    // use up the limit.
    if (!readyToShow() || !extension().showInterstitial()) return false;
    ++interstialShowedUp();
    return true;
}

// The refusal is announced during the call: the title subscribes before it asks.
void AdMobAsV3::showInterstitialAd(bool withOverlay) {
    if (!showAds) {
        log("no interstitial while adverts are off");
        announce(FAILED_LOAD);
        return;
    }
    log("pending interstitial showed!");
    if (!withOverlay) {
        // One attempt, with the outcome known at once. With an overlay the attempt is put off to
        // onLoadingStep.
        if (!showNow()) {
            log("interstitial not ready or loadinterstitial was set autodisplay to true");
            announce(FAILED_LOAD);
        }
        return;
    }
    // A second request replaces the overlay instead of leaving the first one behind for good.
    if (_loadingMc) {
        stopLoadingStep();
        removeLoading();
    }
    _loadingMc = makeLoading();
    _loadingMc->setName(LOADING_NAME);
    _loadingMc->setX(0);
    _loadingMc->setY(0);
    // An empty clip from makeLoading has no size to stretch and is left unscaled.
    if (_loadingMc->width() > 0 && _loadingMc->height() > 0) {
        _loadingMc->setWidth(_stageWidth);
        _loadingMc->setHeight(_stageHeight);
    }
    if (auto stage = _stage.lock()) stage->addChild(_loadingMc);
    _frameLoaded = 0;
    _percentage = 0;
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &AdMobAsV3::onLoadingStep));
}

void AdMobAsV3::onLoadingStep() {
    try {
        auto stage = _stage.lock();
        // The progress takes three seconds' worth of frames: 72 at 24 frames a second, so frame 36
        // gives 0.5 and frame 72 ends it. Frames passed in the background do not count.
        const double total = (stage ? stage->frameRate() : 24) * 3;
        if (!deactivateMode) _frameLoaded += 1;
        _percentage = _frameLoaded / total;
        if (_loadingMc)
            if (auto progress = _loadingMc->getChildAs<rt::DisplayObjectContainer>("progress_bar"))
                if (auto bar = progress->getChildByName("bar")) bar->setScaleX(std::min(_percentage, 1.0));
        if (static_cast<int>(_percentage * 100) < 100) return;
        // Stopped before the attempt, so that the advert is requested once and not again on each
        // following frame.
        stopLoadingStep();
        if (showNow()) return; // the overlay stays behind the advert
        log("interstitial not ready or loadinterstitial was set autodisplay to true");
        announce(FAILED_LOAD);
        announce(TIMER_ENDED);
        fadeOutLoading();
    } catch (const std::exception& e) {
        log(std::string("showLoadingCallBack error: ") + e.what());
    }
}

void AdMobAsV3::stopLoadingStep() {
    removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &AdMobAsV3::onLoadingStep));
}

void AdMobAsV3::fadeOutLoading() {
    auto overlay = _loadingMc;
    if (!overlay) return;
    // The callback holds the object weakly, so a pending fade does not keep it alive, but the
    // overlay strongly, so the clip is still taken off the stage if the object has gone.
    std::weak_ptr<AdMobAsV3> weak = std::static_pointer_cast<AdMobAsV3>(shared_from_this());
    rt::TweenOptions options;
    options.delay = 0.5;
    options.onComplete = [weak, overlay] {
        rt::trace("closeMcLoading");
        detach(overlay);
        if (auto self = weak.lock())
            if (self->_loadingMc == overlay) self->_loadingMc.reset();
    };
    rt::Tweens::to(overlay, 2, {{"alpha", 0}}, options);
}

void AdMobAsV3::removeLoading() {
    if (!_loadingMc) return;
    // Ends a fade in progress first, so no tween goes on working on a clip that is being
    // discarded.
    rt::Tweens::killTweensOf(_loadingMc.get());
    detach(_loadingMc);
    _loadingMc.reset();
}

// ---- notifications of the extension -------------------------------------------------------------

void AdMobAsV3::onFailedToReceive(rt::Event& event) {
    auto* ad = dynamic_cast<rt::ads::AdEvent*>(&event);
    log("ERROR receiving ad, reason: '" + (ad ? ad->reason : std::string()) + "'");
    announce(FAILED_LOAD);
    if (_loadingMc && _loadingMc->stage()) {
        // The failure has answered the request: the overlay's own end must not answer it again.
        stopLoadingStep();
        removeLoading();
    }
}

void AdMobAsV3::onPresented() {
    log("Screen Presented.");
    announce(SCREEN_PRESENTED);
    if (!_loadingMc || !_loadingMc->stage()) return;
    // Hides the overlay's texts and movie clips while the advert is up; children of other types
    // stay visible behind it. The overlay itself goes when onDismissed fades it out.
    for (int i = 0; i < _loadingMc->numChildren(); ++i) {
        auto child = _loadingMc->getChildAt(i);
        if (std::dynamic_pointer_cast<rt::TextField>(child) || std::dynamic_pointer_cast<rt::MovieClip>(child))
            child->setVisible(false);
    }
}

void AdMobAsV3::onDismissed() {
    log("Screen Dismissed.");
    announce(SCREEN_DISMISSED);
    if (_preloadInterstitial) {
        // Needed before preloadNext: losing focus to the advert may have cleared showAds, and
        // loadInterstitialAd returns without loading while it is false.
        showAds = true;
        preloadNext();
    }
    if (_loadingMc && _loadingMc->stage()) fadeOutLoading();
}

void AdMobAsV3::onLeaveApplication() {
    log("Leave Application.");
    announce(LEAVE_APPLICATION);
    // showAds is not restored here, so the preload does nothing if the app has already been
    // deactivated; onDismissed makes its own attempt.
    if (_preloadInterstitial) preloadNext();
}

void AdMobAsV3::preloadNext() {
    log("preloading next interstitial");
    loadInterstitialAd(false, 0, true);
}

} // namespace game
