/*
 * Links the Chartboost client to the document clip: the client's events become calls that mute or
 * restore the sound and mark the outside view as ended. start() keeps the client and waits for its
 * initialisation report, and onInitialised() then hands the client to the document, asks for the
 * first interstitial and joins the other handlers. Those handlers share m_client and m_document
 * and keep no state of their own. A click mutes, and a later close, dismissal or return to the app
 * brings the sound back, depending on what was clicked.
 */
#include "ads/ChartboostReports.h"

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/platform/Settings.h"

namespace game {

using rt::ads::ChartboostEvent;

// A null client, or one on neither platform, leaves m_client empty and nothing subscribed.
void ChartboostReports::start(std::shared_ptr<rt::ads::ChartboostClient> client) {
    if (!client) return;
    const auto& settings = rt::Settings::current();
    if (client->isAndroid())
        client->startWith(settings.chartboostAndroidAppId(), settings.chartboostAndroidAppSignature());
    else if (client->isIOS())
        client->startWith(settings.chartboostIosAppId(), settings.chartboostIosAppSignature());
    else
        return;
    // The parameter is empty after the move, so everything from here on goes through the member.
    m_client = std::move(client);
    m_client->addEventListener(ChartboostEvent::DID_INITIALIZE, rt::Listener(this, &ChartboostReports::onInitialised));
}

void ChartboostReports::onInitialised() {
    rt::trace("Chartboost initialized");
    // The handler takes itself off first, so a repeated report cannot publish the client and join
    // the handlers again.
    m_client->removeEventListener(ChartboostEvent::DID_INITIALIZE, rt::Listener(this, &ChartboostReports::onInitialised));
    m_document.chartBoost = m_client;
    m_client->cacheInterstitial(ChartboostEvent::DEFAULT_LOCATION);
    m_client->setAutoCacheAds(true);
    // The member pointer type accepts only handlers without an argument, so one that needs the
    // event has to be joined separately.
    auto on = [this](const char* type, void (ChartboostReports::*handler)()) {
        m_client->addEventListener(type, rt::Listener(this, handler));
    };
    on(ChartboostEvent::DID_DISMISS_INTERSTITIAL, &ChartboostReports::chartboostDismissedBck);
    on(ChartboostEvent::DID_CLOSE_INTERSTITIAL, &ChartboostReports::chartboostClosedBck);
    on(ChartboostEvent::DID_CLICK_INTERSTITIAL, &ChartboostReports::chartboostClickedBck);
    on(ChartboostEvent::DID_FAIL_TO_LOAD_INTERSTITIAL, &ChartboostReports::chartboostFailedBck);
    on(ChartboostEvent::DID_CACHE_INTERSTITIAL, &ChartboostReports::chartboostDidCacheInterstitial);
    on(ChartboostEvent::DID_CLOSE_MORE_APPS, &ChartboostReports::moreAppsClosedChartBoost);
    on(ChartboostEvent::DID_DISMISS_MORE_APPS, &ChartboostReports::moreAppsDismissedChartBoost);
    on(ChartboostEvent::DID_CLICK_MORE_APPS, &ChartboostReports::moreAppsClickChartBoost);
    on(ChartboostEvent::DID_FAIL_TO_LOAD_MORE_APPS, &ChartboostReports::moreAppsFailedChartBoost);
}

// Leaves the sound alone, unlike the more-apps dismissal: after an interstitial it returns through
// the close report or the wait for ACTIVATE.
void ChartboostReports::chartboostDismissedBck() {
    rt::trace("[ChartBoost] dismissed interstitial");
    m_document.outsideViewEnded();
}

void ChartboostReports::chartboostClosedBck() {
    rt::trace("[ChartBoost] closed interstitial");
    m_document.outsideViewEnded();
    m_document.restoreSoundAfterOutsideView();
}

// When the interstitial is also closed, the sound is restored twice for one click, once by the
// close handler and once by chartboostOnActivate.
void ChartboostReports::chartboostClickedBck() {
    rt::trace("[ChartBoost] clicked interstitial");
    m_document.muteForOutsideView();
    // One wait however many clicks: the same listener is registered once.
    rt::Application::current().addEventListener(rt::Event::ACTIVATE,
                                                rt::Listener(this, &ChartboostReports::chartboostOnActivate));
}

// Serves one return to the app; without the removal every later focus change would restore the
// sound too.
void ChartboostReports::chartboostOnActivate() {
    rt::Application::current().removeEventListener(rt::Event::ACTIVATE,
                                                   rt::Listener(this, &ChartboostReports::chartboostOnActivate));
    m_document.restoreSoundAfterOutsideView();
}

void ChartboostReports::chartboostFailedBck() {
    rt::trace("[ChartBoost] failed interstitial");
    m_document.outsideViewEnded();
}

void ChartboostReports::chartboostDidCacheInterstitial() { rt::trace("[ChartBoost] Interstitial cached"); }

// The next more-apps page is requested here and in the dismissal, once the current one is done
// with.
void ChartboostReports::moreAppsClosedChartBoost() {
    rt::trace("[ChartBoost] closed more apps");
    m_document.restoreSoundAfterOutsideView();
    m_document.outsideViewEnded();
    m_client->cacheMoreApps(ChartboostEvent::DEFAULT_LOCATION);
}

void ChartboostReports::moreAppsDismissedChartBoost() {
    rt::trace("[ChartBoost] dismissed more apps");
    m_document.restoreSoundAfterOutsideView();
    m_document.outsideViewEnded();
    m_client->cacheMoreApps(ChartboostEvent::DEFAULT_LOCATION);
}

// Joins no wait for ACTIVATE: the sound comes back when the page itself is closed or dismissed.
void ChartboostReports::moreAppsClickChartBoost() {
    rt::trace("[ChartBoost] app listing clicked on more apps");
    m_document.muteForOutsideView();
}

// Makes no new request, so a failed load does not set off another by itself.
void ChartboostReports::moreAppsFailedChartBoost() {
    rt::trace("[ChartBoost] failed more apps");
    m_document.outsideViewEnded();
}

} // namespace game
