#pragma once

#include "common/IDocumentClip.h"

namespace game {

class RatePrompt;

// What the main timeline's frames do with the banner, the rating prompt and the finale's
// Chartboost interstitial. Without advert support each does nothing.
struct AdFrameActions {
    // Frame 2, the pet choice: no banner; the rating prompt when due, and one event per visit.
    static void petChoice(IDocumentClip& document, RatePrompt* ratePrompt);
    // Frame 3, the flies: a standard banner at the top centre, on tablets only.
    static void fliesScene(IDocumentClip& document);
    // Frame 16, the finale: no banner, and the Chartboost interstitial once the client is ready.
    static void finale(IDocumentClip& document);
};

} // namespace game
