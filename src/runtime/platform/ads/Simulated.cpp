/*
 * Provides the advert, Chartboost and rating services in two forms: desktop ones that support
 * nothing, and simulated ones that answer with events and draw placeholder panels on the stage.
 * The current() functions create a service on first use, and one flag per runtime picks the form
 * for all three. Simulated loads wait on a timer, and a panel is held in overlay_, which also
 * marks the service as busy until it is reset. Buttons that lead out of the app go through
 * askToLeave, which may hide the panel while a gate asks.
 */
#include "runtime/platform/ads/Simulated.h"

#include <climits>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Navigate.h"
#include "runtime/io/SharedObject.h"
#include "runtime/platform/ApplicationDescriptor.h"
#include "runtime/platform/Capabilities.h"
#include "runtime/platform/Settings.h"
#include "runtime/text/TextField.h"
#include "runtime/time/Timer.h"

namespace rt::ads {
namespace {

// One set of simulation knobs per runtime, shared by the three simulated services. They read it
// when they act, so a change also affects a load whose timer is still running.
struct SimulationHolder {
    Simulation simulation;
};

std::shared_ptr<TextField> label(const std::string& text, double width, double size) {
    auto t = std::make_shared<TextField>();
    TextFormat format("DejaVu Sans", size, 0xFFFFFF, true);
    format.align = TextAlign::Center;
    t->setDefaultTextFormat(format);
    t->setWidth(width);
    // The box is 1.6 times the text size, so size 20 gives a height of 32. Callers that centre a
    // label use the same factor.
    t->setHeight(size * 1.6);
    t->setText(text);
    // Keeps the text from taking clicks meant for the button beneath it.
    t->setMouseEnabled(false);
    return t;
}

// Accepts null and objects that are already detached, which happens when a panel was taken down by
// askToLeave before its service ends it.
void removeFromParent(const std::shared_ptr<DisplayObject>& o) {
    if (!o) return;
    if (auto p = o->parent()) p->removeChild(o);
}

// Device pixels to stage units, as the advert manager sizes its band.
double stagePerDevicePixel(Stage& stage) {
    // With a stage 768 units high on a screen of 1536 pixels the result is 0.5, so a 50-pixel
    // banner takes 25 units. An unknown screen height gives a scale of 1.
    int h = Capabilities::current().screenResolutionY;
    return h > 0 ? static_cast<double>(stage.stageHeight()) / h : 1;
}

// The simulated services' views sit in one layer that stays above everything the game puts on
// the stage, as native adverts sit above the app's own display.
class NativeLayer : public Sprite {
public:
    void keepOnTop() {
        auto stage = this->stage();
        // Relies on addChild moving a child that is already present to the end of the list. The
        // check on the last child avoids doing that on every frame. Off the stage there is nothing
        // to reorder.
        if (stage && stage->getChildAt(stage->numChildren() - 1).get() != this) stage->addChild(selfAs<DisplayObject>());
    }
};

struct NativeLayerHolder {
    std::shared_ptr<NativeLayer> layer;
};

// Creates the layer once per runtime and puts it back if something has removed it from the stage.
// Callers add their views to the returned layer, never directly to the stage, or the game could
// cover them.
NativeLayer& nativeLayer(Stage& stage) {
    auto& holder = *Runtime::current().singleton<NativeLayerHolder>();
    if (!holder.layer) {
        holder.layer = std::make_shared<NativeLayer>();
        holder.layer->setName(SIM_LAYER);
        // The layer holds this listener, so a strong pointer inside it would be a cycle that keeps
        // the layer alive for good.
        std::weak_ptr<NativeLayer> weak = holder.layer;
        holder.layer->addEventListener(Event::ENTER_FRAME, Listener::function(holder.layer, "keepOnTop", [weak](Event&) {
            if (auto layer = weak.lock()) layer->keepOnTop();
        }));
    }
    if (!holder.layer->parent()) stage.addChild(holder.layer);
    holder.layer->keepOnTop();
    return *holder.layer;
}

// Runs `fn` later if the owner still lives.
template <class T>
void later(const std::shared_ptr<T>& self, double ms, std::function<void(T&)> fn) {
    // Callers must name T explicitly, because a lambda argument gives the compiler nothing to
    // deduce it from. The timer holds its own copy of fn.
    std::weak_ptr<T> weak = self;
    setTimeout([weak, fn] {
        if (auto s = weak.lock()) fn(*s);
    }, ms);
}

// A way out of a service's placeholder asks the app's leave gate first; `leave` runs on the
// service once the player is let out. The app draws its gate below this layer, so the placeholder
// steps aside while the gate asks and comes back if the player stays.
template <class S>
void askToLeave(S& service, std::function<void(S&)> leave) {
    // With no gate the panel is still up when leave runs, so leave has to take it down itself in
    // both cases.
    if (!hasLeaveGate(service.runtime_)) return leave(service);
    std::weak_ptr<S> weak = service.template selfAs<S>();
    // The local pointer keeps the panel alive and identifies it later. The service's overlay_
    // stays set while the gate asks, so the service still counts as busy and opens no second
    // panel.
    auto panel = service.overlay_;
    removeFromParent(panel);
    throughLeaveGate([weak, leave] { if (auto s = weak.lock()) leave(*s); },
                     [weak, panel] {
                         auto s = weak.lock();
                         // The panel returns only if the service still holds this same one and
                         // nothing has put it back already. Otherwise it was closed or replaced
                         // while the gate was asking.
                         if (s && panel && s->overlay_ == panel && !panel->parent()) nativeLayer(s->runtime_.stage()).addChild(panel);
                     });
}

// ---- desktop: nothing is supported -----------------------------------------------------------

class DesktopAdvertExtension : public AdvertExtension {
public:
    // Requests below are accepted and ignored, queries answer no or an empty list, and no event is
    // dispatched, so a caller must not wait for one.
    bool isSupported() const override { return false; }
    void init(const std::string&, const std::string&) override {}
    void showBanner(BannerKind, BannerAlign) override {}
    void destroyBanner() override {}
    void refreshBanner() override {}
    bool setBannerVisible(bool) override { return false; }
    void setChildDirected(bool) override {}
    std::vector<std::string> testDeviceIds() const override { return {}; }
    void addTestDevices(const std::vector<std::string>&) override {}
    bool loadInterstitial(const std::string&, const std::string&, bool) override { return false; }
    bool isInterstitialReady() const override { return false; }
    bool showInterstitial() override { return false; }
};

class DesktopChartboost : public ChartboostClient {
public:
    bool isAndroid() const override { return false; }
    bool isIOS() const override { return false; }
    void startWith(const std::string&, const std::string&) override {}
    void cacheInterstitial(const std::string&) override {}
    bool hasInterstitial(const std::string&) const override { return false; }
    // Unlike the other requests here this one answers, and at once, so a game that waits for the
    // interstitial to end can go on.
    void showInterstitial(const std::string& location) override {
        dispatchEvent(ChartboostEvent(ChartboostEvent::DID_FAIL_TO_LOAD_INTERSTITIAL, location, "not supported"));
    }
    void setAutoCacheAds(bool) override {}
    void cacheMoreApps(const std::string&) override {}
};

class DesktopRating : public RatingExtension {
public:
    // The rating conditions are never met here, so callers that check them first do not reach the
    // dialog.
    bool isSupported() const override { return false; }
    void create(const std::string*, const RatingTexts&, int, int, int, int) override {}
    void setAutoPrompt(bool) override {}
    void applicationLaunched() override {}
    void useAmazonStore(bool) override {}
    bool areRatingConditionsMet() const override { return false; }
    bool didRateCurrentVersion() const override { return false; }
    void showRatingDialog(const RatingTexts&) override {}
    void incrementEventCounter() override {}
    void setInlineStoreView(bool) override {}
    void goToRatingPage() override {}
};

// ---- simulated advertising extension -------------------------------------------------------

class SimulatedAdvertExtension : public AdvertExtension {
public:
    // askToLeave reads the private runtime_ and overlay_ of the service it is given.
    template <class S>
    friend void askToLeave(S& service, std::function<void(S&)> leave);
    explicit SimulatedAdvertExtension(Runtime& runtime) : runtime_(runtime) {}

    bool isSupported() const override { return true; }
    void init(const std::string&, const std::string&) override {}

    void showBanner(BannerKind kind, BannerAlign align) override {
        auto self = selfAs<SimulatedAdvertExtension>();
        // Numbers the request so that a newer call cancels an older one. If a show takes number 1
        // and a destroy raises the counter to 2, the timer still carrying 1 finds a mismatch and
        // draws nothing.
        const unsigned request = ++bannerRequest_;
        later<SimulatedAdvertExtension>(self, sim().delayMs, [kind, align, request](SimulatedAdvertExtension& s) {
            if (request == s.bannerRequest_) s.bannerArrives(kind, align);
        });
    }
    void destroyBanner() override {
        ++bannerRequest_; // a banner still on its way is not shown
        removeFromParent(banner_);
        banner_.reset();
    }
    void refreshBanner() override {}
    bool setBannerVisible(bool visible) override {
        // False until a banner has arrived. The wish is not remembered for one still on its way.
        if (!banner_) return false;
        banner_->setVisible(visible);
        return true;
    }
    void setChildDirected(bool v) override { childDirected_ = v; }
    std::vector<std::string> testDeviceIds() const override { return {"SIMULATED-DEVICE"}; }
    void addTestDevices(const std::vector<std::string>&) override {}

    bool loadInterstitial(const std::string&, const std::string&, bool autoShow) override {
        // Stored before the early return, so a call made during a load still decides whether that
        // load shows itself when it finishes.
        autoShow_ = autoShow;
        if (ready_ || loading_) return true;
        loading_ = true;
        later<SimulatedAdvertExtension>(selfAs<SimulatedAdvertExtension>(), sim().delayMs, [](SimulatedAdvertExtension& s) {
            // Cleared before any event goes out, so a listener that hears of the failure can start
            // a new load from its handler.
            s.loading_ = false;
            if (!s.sim().fill) {
                s.dispatchEvent(AdEvent(AdEvent::FAILED_TO_RECEIVE_AD, "No fill"));
                return;
            }
            // Set before the event, so a listener may show the interstitial itself. The automatic
            // show below then finds ready_ false and does nothing.
            s.ready_ = true;
            // The inverse scale, from stage units to device pixels: at 0.5 units per pixel k is 2,
            // and a stage of 1024 by 768 is reported as 2048 by 1536.
            double k = 1 / stagePerDevicePixel(s.runtime_.stage());
            s.dispatchEvent(AdEvent(AdEvent::RECEIVED_AD, "",
                                    {0, 0, s.runtime_.stage().stageWidth() * k, s.runtime_.stage().stageHeight() * k}, true));
            if (s.autoShow_) s.showInterstitial();
        });
        return true;
    }
    bool isInterstitialReady() const override { return ready_; }

    bool showInterstitial() override {
        if (!ready_ || overlay_) return false;
        // Showing uses up the loaded advert; the next one needs another loadInterstitial.
        ready_ = false;
        // The service owns the panel and the panel owns the button actions, so the actions hold
        // the service weakly to avoid a cycle.
        std::weak_ptr<SimulatedAdvertExtension> weak = selfAs<SimulatedAdvertExtension>();
        overlay_ = placeholderPanel(runtime_.stage(), "Advert (simulated)",
                                    {{SIM_CLOSE, [weak] { if (auto s = weak.lock()) s->close(); }},
                                     {SIM_VISIT, [weak] { if (auto s = weak.lock()) askToLeave<SimulatedAdvertExtension>(*s, &SimulatedAdvertExtension::visit); }}});
        dispatchEvent(AdEvent(AdEvent::SCREEN_PRESENTED));
        return true;
    }

private:
    Simulation& sim() { return simulation(runtime_); }

    void bannerArrives(BannerKind kind, BannerAlign align) {
        // Fill is judged on arrival, not when the banner was asked for. Without it the banner
        // already on show stays.
        if (!sim().fill) {
            dispatchEvent(AdEvent(AdEvent::FAILED_TO_RECEIVE_AD, "No fill"));
            return;
        }
        Stage& stage = runtime_.stage();
        double k = stagePerDevicePixel(stage);
        // w and h are device pixels: 728 by 90 for a leaderboard, the full stage width by 50 for
        // Smart, and 320 by 50 otherwise. Multiplying by k gives stage units, so at k = 0.5 the
        // last is drawn 160 by 25.
        double w = kind == BannerKind::IabLeaderboard ? 728 : kind == BannerKind::Smart ? stage.stageWidth() / k : 320;
        double h = kind == BannerKind::IabLeaderboard ? 90 : 50;
        // Takes down the previous banner. This also raises the request counter, which is harmless
        // because the current request has already passed its check.
        destroyBanner();
        banner_ = std::make_shared<Sprite>();
        banner_->setName(SIM_BANNER);
        banner_->graphics().beginFill(0x3366CC);
        banner_->graphics().lineStyle(2, 0xFFFFFF);
        banner_->graphics().drawRect(0, 0, w * k, h * k);
        // The text is 35 percent of the banner's height but at least 8. A height of 25 gives size
        // 8.75 and a label box of 14, which the next lines place 5.5 from the top.
        const double size = std::max(8.0, h * k * 0.35);
        auto text = label("Banner advert (simulated)", w * k, size);
        text->setY((h * k - size * 1.6) / 2);
        banner_->addChild(text);
        banner_->setX((stage.stageWidth() - w * k) / 2);
        banner_->setY(align == BannerAlign::Top ? 0 : stage.stageHeight() - h * k);
        nativeLayer(stage).addChild(banner_);
        // Listeners get the rectangle in device pixels, so the position is divided by k again. The
        // last argument is false here and true for an interstitial.
        dispatchEvent(AdEvent(AdEvent::RECEIVED_AD, "", {banner_->x() / k, banner_->y() / k, w, h}, false));
    }

    void close() {
        removeFromParent(overlay_);
        // Released before the event, so a listener can show another loaded interstitial straight
        // away.
        overlay_.reset();
        dispatchEvent(AdEvent(AdEvent::SCREEN_DISMISSED));
    }

    // The player follows the advert: the application goes to the background, and the advert is
    // dismissed when the player comes back.
    void visit() {
        dispatchEvent(AdEvent(AdEvent::LEAVE_APPLICATION));
        navigateToURL("https://ads.invalid/");
        std::weak_ptr<SimulatedAdvertExtension> weak = selfAs<SimulatedAdvertExtension>();
        auto& app = runtime_.application();
        // Registered before deactivate, so the return cannot be missed. The overlay stays set
        // until then, which blocks another interstitial while the player is away.
        app.addEventListener(Event::ACTIVATE, Listener::function(shared_from_this(), "simAdReturn", [weak](Event&) {
            auto s = weak.lock();
            if (!s) return;
            // Makes the listener run once. The removal passes the same owner and name with no
            // callback, so it depends on listeners being matched by those two.
            s->runtime_.application().removeEventListener(Event::ACTIVATE, Listener::function(s, "simAdReturn", nullptr));
            s->close();
        }));
        app.deactivate();
    }

    // A plain reference: the runtime must outlive the service.
    Runtime& runtime_;
    std::shared_ptr<Sprite> banner_, overlay_;
    bool ready_ = false, loading_ = false, autoShow_ = false, childDirected_ = false;
    // Compared only for equality, so wrapping round does no harm in practice.
    unsigned bannerRequest_ = 0;
};

// ---- simulated Chartboost ----------------------------------------------------------------------

class SimulatedChartboost : public ChartboostClient {
public:
    template <class S>
    friend void askToLeave(S& service, std::function<void(S&)> leave);
    explicit SimulatedChartboost(Runtime& runtime) : runtime_(runtime) {}
    bool isAndroid() const override { return true; }
    bool isIOS() const override { return false; }

    void startWith(const std::string&, const std::string&) override {
        later<SimulatedChartboost>(selfAs<SimulatedChartboost>(), sim().delayMs,
                                   [](SimulatedChartboost& s) { s.dispatchEvent(ChartboostEvent(ChartboostEvent::DID_INITIALIZE)); });
    }
    void cacheInterstitial(const std::string& location) override {
        // The location is copied into the timer's action so that the answering event can name it.
        later<SimulatedChartboost>(selfAs<SimulatedChartboost>(), sim().delayMs, [location](SimulatedChartboost& s) {
            if (!s.sim().fill) {
                s.dispatchEvent(ChartboostEvent(ChartboostEvent::DID_FAIL_TO_LOAD_INTERSTITIAL, location, "No fill"));
                return;
            }
            s.cached_ = true;
            s.dispatchEvent(ChartboostEvent(ChartboostEvent::DID_CACHE_INTERSTITIAL, location));
        });
    }
    // One flag serves all locations: once any location is cached, this is true for every other one
    // too.
    bool hasInterstitial(const std::string&) const override { return cached_; }
    void showInterstitial(const std::string& location) override {
        // A panel that is already open is reported in the same way as an empty cache, so the
        // caller gets an event in either case.
        if (!cached_ || overlay_) {
            dispatchEvent(ChartboostEvent(ChartboostEvent::DID_FAIL_TO_LOAD_INTERSTITIAL, location, "No ad cached"));
            return;
        }
        // The cached advert is spent when shown, not when closed.
        cached_ = false;
        std::weak_ptr<SimulatedChartboost> weak = selfAs<SimulatedChartboost>();
        // Both buttons end in endInterstitial, and the flag tells it whether the player followed
        // the advert. The visit passes the leave gate first.
        overlay_ = placeholderPanel(runtime_.stage(), "Interstitial (simulated)",
                                    {{SIM_CLOSE, [weak, location] { if (auto s = weak.lock()) s->endInterstitial(location, false); }},
                                     {SIM_VISIT, [weak, location] { if (auto s = weak.lock()) askToLeave<SimulatedChartboost>(*s, [location](SimulatedChartboost& c) { c.endInterstitial(location, true); }); }}});
    }
    void setAutoCacheAds(bool on) override { autoCache_ = on; }
    void cacheMoreApps(const std::string&) override { moreAppsCached_ = true; }

    void showMoreApps(const std::string& location) {
        // Needs no earlier cacheMoreApps: fill and a free overlay are enough.
        if (!sim().fill || overlay_) {
            dispatchEvent(ChartboostEvent(ChartboostEvent::DID_FAIL_TO_LOAD_MORE_APPS, location, "No fill"));
            return;
        }
        std::weak_ptr<SimulatedChartboost> weak = selfAs<SimulatedChartboost>();
        overlay_ = placeholderPanel(runtime_.stage(), "More apps (simulated)",
                                    {{SIM_CLOSE, [weak, location] { if (auto s = weak.lock()) s->endMoreApps(location, false); }},
                                     {SIM_VISIT, [weak, location] { if (auto s = weak.lock()) askToLeave<SimulatedChartboost>(*s, [location](SimulatedChartboost& c) { c.endMoreApps(location, true); }); }}});
    }

private:
    Simulation& sim() { return simulation(runtime_); }
    void removeOverlay() {
        removeFromParent(overlay_);
        overlay_.reset();
    }
    void endInterstitial(const std::string& location, bool clicked) {
        // The overlay goes first, so listeners of the events below find the service free. A visit
        // sends click and then dismiss; a plain close sends dismiss and then close.
        removeOverlay();
        if (clicked) {
            dispatchEvent(ChartboostEvent(ChartboostEvent::DID_CLICK_INTERSTITIAL, location));
            navigateToURL("https://ads.invalid/");
        }
        dispatchEvent(ChartboostEvent(ChartboostEvent::DID_DISMISS_INTERSTITIAL, location));
        if (!clicked) dispatchEvent(ChartboostEvent(ChartboostEvent::DID_CLOSE_INTERSTITIAL, location));
        // The flag was cleared on showing, so this starts a fresh load for the same location,
        // which answers after the usual delay.
        if (autoCache_) cacheInterstitial(location);
        // Last, so that the events above are dispatched before the application goes to the
        // background.
        if (clicked) runtime_.application().deactivate();
    }
    void endMoreApps(const std::string& location, bool clicked) {
        // Same event order as for an interstitial. Nothing is cached again, because showing more
        // apps does not depend on a cache.
        removeOverlay();
        if (clicked) {
            dispatchEvent(ChartboostEvent(ChartboostEvent::DID_CLICK_MORE_APPS, location));
            navigateToURL("market://details?id=invalid.simulated");
        }
        dispatchEvent(ChartboostEvent(ChartboostEvent::DID_DISMISS_MORE_APPS, location));
        if (!clicked) dispatchEvent(ChartboostEvent(ChartboostEvent::DID_CLOSE_MORE_APPS, location));
    }

    Runtime& runtime_;
    std::shared_ptr<Sprite> overlay_;
    bool cached_ = false, autoCache_ = false, moreAppsCached_ = false;
};

// ---- simulated rating prompt -------------------------------------------------------------------

class SimulatedRating : public RatingExtension {
public:
    template <class S>
    friend void askToLeave(S& service, std::function<void(S&)> leave);
    // The launch and event counts and the "rated" and "never" marks live in this shared object, so
    // they carry over from one run to the next.
    explicit SimulatedRating(Runtime& runtime) : runtime_(runtime), record_(SharedObject::getLocal("rt.rating")) {}
    bool isSupported() const override { return true; }
    void create(const std::string*, const RatingTexts& texts, int launches, int events, int days, int remindDays) override {
        // Kept for the automatic prompt, which has no caller to supply texts. showRatingDialog
        // uses the ones passed to it instead.
        texts_ = texts;
        launchesNeeded_ = launches;
        eventsNeeded_ = events;
        (void)days; // days count in whole days of the wall clock: a run never spans them, 0 is met
        (void)remindDays;
    }
    void setAutoPrompt(bool on) override { autoPrompt_ = on; }
    void applicationLaunched() override { bump("launches"); }
    void useAmazonStore(bool on) override { amazon_ = on; }
    bool areRatingConditionsMet() const override {
        // Both counts must reach their thresholds: with 3 launches and 5 events needed, 3 launches
        // and 4 events are not enough. Having rated, or refused for good, rules the prompt out
        // whatever the counts.
        return !flag("never") && !flag("rated") && count("launches") >= launchesNeeded_ && count("events") >= eventsNeeded_;
    }
    bool didRateCurrentVersion() const override { return flag("rated"); }
    void showRatingDialog(const RatingTexts& texts) override {
        // Checked before the overlay, so an offline caller gets its answer even while a panel is
        // open.
        if (!sim().online) {
            dispatchEvent(RatingEvent(RatingEvent::COULD_NOT_CONNECT));
            return;
        }
        if (overlay_) return;
        std::weak_ptr<SimulatedRating> weak = selfAs<SimulatedRating>();
        // Captures the pointer, not the text, so an outcome must be a string that outlives the
        // panel, such as a RatingEvent constant.
        auto pick = [weak](const char* outcome) {
            return [weak, outcome] { if (auto s = weak.lock()) s->choose(outcome); };
        };
        // Rating is the one choice that leads out of the app, so it alone passes the leave gate.
        auto rate = [weak] {
            if (auto s = weak.lock()) askToLeave<SimulatedRating>(*s, [](SimulatedRating& r) { r.choose(RatingEvent::USER_DID_RATE); });
        };
        // The labels are matched to the buttons by position, so both lists must keep the same
        // order. The buttons' names stay fixed whatever the labels say.
        overlay_ = placeholderPanel(runtime_.stage(), texts.title + "\n" + texts.message,
                                    {{SIM_RATE, rate},
                                     {SIM_LATER, pick(RatingEvent::USER_DECLINED_TO_RATE)},
                                     {SIM_NEVER, pick(RatingEvent::USER_WILL_NEVER_RATE)}},
                                    {texts.rateLabel, texts.laterLabel, texts.neverLabel});
        dispatchEvent(RatingEvent(RatingEvent::PROMPT_SHOWN));
    }
    void incrementEventCounter() override {
        bump("events");
        // The automatic prompt starts here and nowhere else: a launch is counted but opens nothing
        // until the next event.
        if (autoPrompt_ && areRatingConditionsMet()) showRatingDialog(texts_);
    }
    void setInlineStoreView(bool on) override { inline_ = on; }
    void goToRatingPage() override {
        if (inline_) {
            // The store page inside the app: a panel that the player closes.
            if (overlay_) return;
            std::weak_ptr<SimulatedRating> weak = selfAs<SimulatedRating>();
            // This panel shares overlay_ with the rating dialog, so the two are never up together.
            overlay_ = placeholderPanel(runtime_.stage(), std::string(amazon_ ? "Amazon" : "App") + " store page (simulated)",
                                        {{SIM_CLOSE, [weak] {
                                              if (auto s = weak.lock()) {
                                                  removeFromParent(s->overlay_);
                                                  s->overlay_.reset();
                                              }
                                          }}});
            return;
        }
        // The link carries the running application's own id, in the form of the store that was
        // chosen.
        const std::string& id = ApplicationDescriptor::current().id;
        navigateToURL(amazon_ ? "amzn://apps/android?p=" + id : "market://details?id=" + id);
    }

private:
    Simulation& sim() const { return simulation(runtime_); }
    // The record is a file: a value of the wrong kind reads as absent, a count stays in [0, INT_MAX].
    int count(const char* key) const {
        const auto v = record_->get(key);
        if (!v || !v->is_number()) return 0;
        const double n = v->get<double>();
        // Written as a negation so that NaN also ends here. The upper bound is tested before the
        // cast because converting a double beyond the range of int is undefined. So 3.7 reads as 3
        // and -2 as 0.
        if (!(n > 0)) return 0;
        return n >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(n);
    }
    bool flag(const char* key) const {
        const auto v = record_->get(key);
        return v && v->is_boolean() && v->get<bool>();
    }
    void bump(const char* key) {
        const int n = count(key);
        // At the maximum the count stays put, since adding one would overflow a signed int.
        record_->set(key, n == INT_MAX ? n : n + 1);
        // Written at once, so the count does not depend on an orderly end of the program.
        record_->flush();
    }
    void choose(const char* outcome) {
        // Must come before goToRatingPage, whose panel inside the app refuses to open while
        // overlay_ is set.
        removeFromParent(overlay_);
        overlay_.reset();
        // Copied to a string so that the comparisons below look at the text and not at the
        // pointers.
        std::string o = outcome;
        if (o == RatingEvent::USER_DID_RATE) {
            record_->set("rated", true);
            goToRatingPage();
        } else if (o == RatingEvent::USER_WILL_NEVER_RATE) {
            record_->set("never", true);
        } else {
            record_->set("launches", 0); // ask again after as many launches and events as before
            record_->set("events", 0);
        }
        record_->flush();
        // Sent after the record is updated, so a listener that asks about the rating sees the new
        // state.
        dispatchEvent(RatingEvent(outcome));
    }

    Runtime& runtime_;
    std::shared_ptr<SharedObject> record_;
    RatingTexts texts_;
    int launchesNeeded_ = 0, eventsNeeded_ = 0;
    bool autoPrompt_ = true, amazon_ = false, inline_ = false;
    std::shared_ptr<Sprite> overlay_;
};

// ---- selection ---------------------------------------------------------------------------------

struct Services {
    // These stay null until current() is first asked for them or, for adverts, until one is
    // installed.
    std::shared_ptr<AdvertExtension> adverts;
    std::shared_ptr<ChartboostClient> chartboost;
    std::shared_ptr<RatingExtension> rating;
    // Empty means not decided yet, which is different from false.
    std::optional<bool> simulated;
};

Services& services(Runtime& runtime) {
    // The choice is made once per runtime and then kept, so settings have to be installed before
    // the first service is requested.
    auto& s = *runtime.singleton<Services>();
    // Without the network the real services could show nothing: none is offered.
    if (!s.simulated) s.simulated = Settings::current().simulatedAdverts() && Settings::current().network();
    return s;
}

} // namespace

Simulation& simulation(Runtime& runtime) { return runtime.singleton<SimulationHolder>()->simulation; }

// Builds a panel over the whole stage and puts it on the native layer. The caller keeps the result
// in order to take it down: a click runs the button's action and does not close the panel by
// itself.
std::shared_ptr<Sprite> placeholderPanel(Stage& stage, const std::string& title,
                                         const std::vector<std::pair<std::string, std::function<void()>>>& buttons,
                                         const std::vector<std::string>& labels) {
    double w = stage.stageWidth(), h = stage.stageHeight();
    auto panel = std::make_shared<Sprite>();
    panel->setName(SIM_OVERLAY);
    panel->graphics().beginFill(0x202030, 0.92);
    panel->graphics().drawRect(0, 0, w, h);
    auto heading = label(title, w * 0.8, h / 24);
    heading->setMultiline(true);
    heading->setWordWrap(true);
    heading->setHeight(h * 0.3);
    heading->setX(w * 0.1);
    heading->setY(h * 0.2);
    panel->addChild(heading);
    // The row fills the width with equal gaps, the outer ones included. On a stage 900 wide three
    // buttons are 200 wide with gaps of 75, at x = 75, 350 and 625.
    double bw = w / (buttons.size() + 1.5), bh = h / 10, gap = (w - bw * buttons.size()) / (buttons.size() + 1);
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto b = std::make_shared<Sprite>();
        b->setName(buttons[i].first);
        b->setButtonMode(true);
        b->graphics().beginFill(0x44AA44);
        b->graphics().drawRoundRect(0, 0, bw, bh, bh / 3);
        // A missing or empty label falls back to the button's name without its first three
        // characters, so a name used that way needs at least three; substr throws on a shorter
        // one.
        const bool labelled = i < labels.size() && !labels[i].empty();
        auto text = label(labelled ? labels[i] : buttons[i].first.substr(3), bw, bh / 3);
        text->setY(bh * 0.3);
        b->addChild(text);
        b->setX(gap + i * (bw + gap));
        b->setY(h * 0.6);
        // Copied because the caller's list is gone by the time of a click.
        auto action = buttons[i].second;
        b->addEventListener(MouseEvent::CLICK, Listener::function(b, "simButton", [action](Event&) { action(); }));
        panel->addChild(b);
    }
    nativeLayer(stage).addChild(panel);
    return panel;
}

std::shared_ptr<AdvertExtension> makeDesktopAdvertExtension() { return std::make_shared<DesktopAdvertExtension>(); }
std::shared_ptr<AdvertExtension> makeSimulatedAdvertExtension(Runtime& r) { return std::make_shared<SimulatedAdvertExtension>(r); }
std::shared_ptr<ChartboostClient> makeDesktopChartboost() { return std::make_shared<DesktopChartboost>(); }
std::shared_ptr<ChartboostClient> makeSimulatedChartboost(Runtime& r) { return std::make_shared<SimulatedChartboost>(r); }
std::shared_ptr<RatingExtension> makeDesktopRating() { return std::make_shared<DesktopRating>(); }
std::shared_ptr<RatingExtension> makeSimulatedRating(Runtime& r) { return std::make_shared<SimulatedRating>(r); }

void showSimulatedMoreApps(ChartboostClient& client, const std::string& location) {
    // showMoreApps belongs to the simulated class and not to the interface, hence the cast. Other
    // clients answer with a failure event.
    if (auto* s = dynamic_cast<SimulatedChartboost*>(&client)) s->showMoreApps(location);
    else client.dispatchEvent(ChartboostEvent(ChartboostEvent::DID_FAIL_TO_LOAD_MORE_APPS, location, "not supported"));
}

void installAdServices(Runtime& runtime, bool simulated) {
    auto& s = *runtime.singleton<Services>();
    // Drops the services made so far, an installed advert extension included, so the next
    // current() builds new ones. Code that still holds an old service keeps it alive.
    s = Services{};
    // Set directly, so neither the advert switch nor the network switch is consulted.
    s.simulated = simulated;
}

void installAdvertExtension(Runtime& runtime, std::shared_ptr<AdvertExtension> extension) {
    // Replaces the adverts alone. Installing null makes the next current() create the default
    // again.
    services(runtime).adverts = std::move(extension);
}

std::shared_ptr<AdvertExtension> AdvertExtension::current() {
    auto& rt = Runtime::current();
    auto& s = services(rt);
    // services() has filled the flag by now, so it can be read without a check.
    if (!s.adverts) s.adverts = *s.simulated ? makeSimulatedAdvertExtension(rt) : makeDesktopAdvertExtension();
    return s.adverts;
}

std::shared_ptr<ChartboostClient> ChartboostClient::current() {
    auto& rt = Runtime::current();
    auto& s = services(rt);
    // Made on demand, so the Chartboost client can exist without the other two.
    if (!s.chartboost) s.chartboost = *s.simulated ? makeSimulatedChartboost(rt) : makeDesktopChartboost();
    return s.chartboost;
}

std::shared_ptr<RatingExtension> RatingExtension::current() {
    auto& rt = Runtime::current();
    auto& s = services(rt);
    // Creating the simulated service opens its stored record, so that happens on the first request
    // and not at startup.
    if (!s.rating) s.rating = *s.simulated ? makeSimulatedRating(rt) : makeDesktopRating();
    return s.rating;
}

} // namespace rt::ads
