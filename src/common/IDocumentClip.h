#pragma once
#include <memory>

#include "runtime/platform/ads/Adverts.h"

namespace game {

class AdMobAsV3;

// What the services around the game (adverts, dialogs, the cross-promotion sound gate) need of
// the document clip, so that they don't depend on the shell that creates them.
class IDocumentClip {
public:
    virtual ~IDocumentClip() = default;

    // Sound gate for adverts, dialogs and outside pages; does nothing while preloaderActive.
    virtual void activateSound(bool on) = 0;
    // Opens the more-games panel.
    virtual void btnLinkHandler() = 0;

    // Set during the preloader and while the title's interstitial runs.
    bool preloaderActive = false;
    // Set before the game itself sends the player to an outside view, so that the next focus
    // loss does not open the resume panel.
    bool chartBoostInterstitial = false;
    bool CorvaneOutClick = false;
    bool chartboostMuteSound = false;

    // The advert manager, created on the first frame.
    std::shared_ptr<AdMobAsV3> adMob;
    // The Chartboost client, empty until it reports that it is initialised.
    std::shared_ptr<rt::ads::ChartboostClient> chartBoost;

    // --- Leave dialog ---
    // Hides the advert banner while the dialog is up and shows it again after; nothing where
    // adverts are not supported.
    virtual void setAdvertBannerVisible(bool visible) { (void)visible; }
};

} // namespace game
