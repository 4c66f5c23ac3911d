/*
 * Sets up two KeepClear objects, one per band, each given a function that reports the band's
 * current area and the controls that must stay out of it. Controls are passed either as objects or
 * as finders that look them up again by name.
 */
#include "shell/BandClearance.h"

#include <string>

#include "ads/AdMobAsV3.h"
#include "dialogs/PrivacyBottomBar.h"
#include "dialogs/PrivacyPolicy.h"
#include "shell/GameMain.h"

namespace game {

namespace {

// A child of the main clip, or of its child `holder`, found afresh on every frame.
KeepClear::Finder childOfMain(const std::shared_ptr<rt::MovieClip>& main, std::string holder, std::string name) {
    // Weak, so that the finder does not keep the main clip alive; once the clip is gone it returns
    // null.
    std::weak_ptr<rt::MovieClip> weak = main;
    return [weak, holder = std::move(holder), name = std::move(name)]() -> std::shared_ptr<rt::DisplayObject> {
        std::shared_ptr<rt::DisplayObjectContainer> parent = weak.lock();
        if (parent && !holder.empty()) parent = parent->getChildAs<rt::DisplayObjectContainer>(holder);
        return parent ? parent->getChildByName(name) : nullptr;
    };
}

} // namespace

BandClearance::BandClearance(GameMain& document) {
    std::weak_ptr<GameMain> weak = std::static_pointer_cast<GameMain>(document.shared_from_this());
    // An empty optional means there is no band to avoid, also when the game or its advert manager
    // is gone.
    m_belowAdvertBand = KeepClear::make([weak]() -> std::optional<rt::Rectangle> {
        auto game = weak.lock();
        return game && game->adMob ? game->adMob->bandArea() : std::nullopt;
    });
    for (const char* control : {"slider", "btnMusic"})
        if (auto object = document.getChildByName(control)) m_belowAdvertBand->keep(object);
    auto main = document.mainClip();
    m_belowAdvertBand->keep(childOfMain(main, "", "progressBar"));

    m_aboveConsentBar = KeepClear::make([]() -> std::optional<rt::Rectangle> {
        auto bar = PrivacyPolicy::current()->bottomBar();
        return bar ? bar->coveredArea() : std::nullopt;
    });
    // Both controls sit inside "stepMC", so each lookup goes through that holder first.
    for (const char* control : {"btnPlay", "privacyLink"}) m_aboveConsentBar->keep(childOfMain(main, "stepMC", control));
}

BandClearance::~BandClearance() {
    m_belowAdvertBand->dispose();
    m_aboveConsentBar->dispose();
}

} // namespace game
