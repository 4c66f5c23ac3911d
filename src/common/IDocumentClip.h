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
    bool preloaderActive() const { return m_preloaderActive; }
    void preloaderStarted() { m_preloaderActive = true; }
    void preloaderEnded() { m_preloaderActive = false; }

    // Set before the game itself sends the player to an outside view, so that the next focus
    // loss does not open the resume panel.
    bool chartBoostInterstitial() const { return m_chartBoostInterstitial; }
    void markOutsideView() { m_chartBoostInterstitial = true; }
    void outsideViewEnded() { m_chartBoostInterstitial = false; }
    // Whether the cross-promotion has sent the player out and waits for the return.
    virtual bool CorvaneOutClick() const { return false; }

    // The sound, muted while an advert's page is outside, comes back once.
    bool chartboostMuteSound() const { return m_chartboostMuteSound; }
    void muteForOutsideView() {
        activateSound(false);
        m_chartboostMuteSound = true;
    }
    void restoreSoundAfterOutsideView() {
        if (!m_chartboostMuteSound) return;
        activateSound(true);
        m_chartboostMuteSound = false;
    }
    // A fresh start of the adverts: nothing outside, nothing muted for it.
    void forgetOutsideView() { m_chartboostMuteSound = m_chartBoostInterstitial = false; }

    // The advert manager, created on the first frame.
    std::shared_ptr<AdMobAsV3> adMob;
    // The Chartboost client, empty until it reports that it is initialised.
    std::shared_ptr<rt::ads::ChartboostClient> chartBoost;

    // --- Leave dialog ---
    // Hides the advert banner while the dialog is up and shows it again after; nothing where
    // adverts are not supported.
    virtual void setAdvertBannerVisible(bool visible) { (void)visible; }

private:
    bool m_preloaderActive = false;
    bool m_chartBoostInterstitial = false;
    bool m_chartboostMuteSound = false;
};

} // namespace game
