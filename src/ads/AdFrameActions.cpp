/*
 * Applies the advert changes of three scenes through the document's adMob, keeping no state of its
 * own.
 */
#include "ads/AdFrameActions.h"

#include "ads/AdMobAsV3.h"
#include "ads/RatePrompt.h"

namespace game {

namespace {
bool supported(const IDocumentClip& document) { return document.adMob && document.adMob->isSupported(); }
} // namespace

void AdFrameActions::petChoice(IDocumentClip& document, RatePrompt* ratePrompt) {
    if (!supported(document)) return;
    document.adMob->destroyAd();
    if (!ratePrompt) return;
    // Decided before this visit is counted; the counter then rises whether or not the dialog was
    // shown.
    if (ratePrompt->areRatingConditionsMet() && !ratePrompt->didRateCurrentVersion()) ratePrompt->showRatingDialog();
    ratePrompt->incrementEventCounter();
}

void AdFrameActions::fliesScene(IDocumentClip& document) {
    // The delay of 0 starts no countdown, so the banner stays until something destroys it.
    if (supported(document) && document.adMob->isTablet()) document.adMob->showAdTopCenter(false, 0, "BANNER");
}

void AdFrameActions::finale(IDocumentClip& document) {
    if (!supported(document)) return;
    document.adMob->destroyAd();
    document.markOutsideView();
    document.adMob->setVisibility(false);
    // A null chartBoost skips only the interstitial.
    if (document.chartBoost) document.chartBoost->showInterstitial(rt::ads::ChartboostEvent::DEFAULT_LOCATION);
}

} // namespace game
