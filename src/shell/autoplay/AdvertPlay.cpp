/*
 * Deals with simulated adverts one tick at a time, using a small clock instead of blocking. Each
 * call looks for the advert panel first and for the loading overlay only when there is none.
 * m_seenAt, the time the present wait began, serves both, with -1 meaning that nothing is being
 * timed. A true result tells the caller to hold back the scene's own input.
 */
#include "shell/autoplay/AdvertPlay.h"

#include <cstdio>
#include <string>

#include "ads/AdMobAsV3.h"
#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Pointer.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/platform/ads/Simulated.h"

namespace game {

namespace {
constexpr double kLookMs = 1000;       // an advert stays this long before the player closes it
constexpr double kLoadingShotMs = 1500; // the loading overlay is pictured halfway

std::shared_ptr<rt::DisplayObjectContainer> panel(rt::Stage& stage) {
    auto layer = stage.getChildAs<rt::DisplayObjectContainer>(rt::ads::SIM_LAYER);
    return layer ? layer->getChildAs<rt::DisplayObjectContainer>(rt::ads::SIM_OVERLAY) : nullptr;
}
} // namespace

bool AdvertPlay::step(rt::Runtime& runtime, const Shoot& shoot) {
    auto& stage = runtime.stage();
    const double now = runtime.now();
    auto shown = panel(stage);
    if (!shown) {
        // Counting, not fading away behind a closed advert: its bar still shows.
        auto loading = stage.getChildAs<rt::DisplayObjectContainer>(AdMobAsV3::LOADING_NAME);
        auto bar = loading ? loading->getChildByName("progress_bar") : nullptr;
        const bool counting = bar && bar->visible() && loading->alpha() > 0.99;
        // Nothing is up, so both the clock and the picture flag are reset for the next overlay.
        if (!counting) {
            m_seenAt = -1;
            m_shotLoading = false;
            return false;
        }
        if (m_seenAt < 0) m_seenAt = now;
        if (!m_shotLoading && now - m_seenAt >= kLoadingShotMs) {
            shoot("loading");
            m_shotLoading = true;
        }
        return true;
    }
    // Once the loading overlay has been pictured, m_seenAt still holds its start. Restarting here
    // gives the advert its own full second.
    if (m_seenAt < 0 || m_shotLoading) {
        m_seenAt = now;
        m_shotLoading = false;
    }
    if (now - m_seenAt < kLookMs) return true;
    auto button = shown->getChildByName(rt::ads::SIM_CLOSE);
    // A prompt without a close button is answered with its "later" button; with neither, the
    // player keeps waiting.
    if (!button) button = shown->getChildByName(rt::ads::SIM_LATER);
    if (!button) return true;
    shoot("advert");
    const auto b = button->getBounds(&stage);
    // The pointer goes to the button's centre in stage coordinates: x 100 and width 40 give 120.
    runtime.pointer().move(b.x + b.width / 2, b.y + b.height / 2);
    runtime.pointer().down(b.x + b.width / 2, b.y + b.height / 2);
    runtime.pointer().up(b.x + b.width / 2, b.y + b.height / 2);
    ++m_taken;
    std::printf("autoplay: advert %d closed\n", m_taken);
    std::fflush(stdout);
    // The next panel starts its own wait, even if it follows at once.
    m_seenAt = -1;
    return true;
}

} // namespace game
