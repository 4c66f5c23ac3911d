#pragma once
#include <memory>

#include "common/IDocumentClip.h"
#include "runtime/core/Object.h"
#include "runtime/platform/ads/Adverts.h"

namespace game {

// The Chartboost client's reports and what each does to the sound and the document clip's flags.
// The handlers join only once the client reports that it is initialised.
class ChartboostReports : public rt::Object {
public:
    // The document clip outlives this object: it owns it.
    explicit ChartboostReports(IDocumentClip& document) : m_document(document) {}

    // Starts the client where it runs (Android or iOS, with that platform's app id and
    // signature); elsewhere nothing happens and chartBoost stays empty.
    void start(std::shared_ptr<rt::ads::ChartboostClient> client);

    void chartboostDismissedBck();
    void chartboostClosedBck();
    void chartboostClickedBck();
    void chartboostOnActivate();
    void chartboostFailedBck();
    void chartboostDidCacheInterstitial();
    void moreAppsClosedChartBoost();
    void moreAppsDismissedChartBoost();
    void moreAppsClickChartBoost();
    void moreAppsFailedChartBoost();

private:
    void onInitialised();

    IDocumentClip& m_document;
    std::shared_ptr<rt::ads::ChartboostClient> m_client;
};

} // namespace game
