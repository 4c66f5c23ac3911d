/*
 * Lets advert tests watch and touch adverts much as a player would. A test installs the overlay
 * library, builds the manager on the harness stage, and then finds the simulated service's display
 * objects by their path under the simulation layer. Taps go through the harness as clicks at stage
 * coordinates, while the manager's events collect in a list that keeps their order. A lookup that
 * finds nothing gives a null pointer, which the tests read as no panel or banner on show.
 */
#pragma once
// Shared by the advert tests: a small "Loading" overlay, a recorder of the manager's events and
// taps on the simulated services' buttons.
#include <memory>
#include <string>
#include <vector>

#include "ads/AdMobAsV3.h"
#include "runtime/assets/Library.h"
#include "runtime/platform/ads/Simulated.h"
#include "runtime/testing/Harness.h"

namespace game::test {

// The symbols use only rectangles, text and one another, so the art path may point nowhere.
// Progress stands at x 312 with a Fill 400 wide, so the bar spans 312 to 712, exactly the width of
// the card centred on 512.
inline void installLoadingOverlay() {
    rt::Library::install(rt::Library::fromText({{"loading.yaml", R"(
symbols:
  Fill:
    layers:
      - keyframes:
          - {frame: 1, shape: {rect: [0, 0, 400, 20], fill: "#ff9ec4"}}
  Progress:
    layers:
      - keyframes:
          - {frame: 1, symbol: Fill, name: bar}
  Card:
    layers:
      - keyframes:
          - {frame: 1, shape: {rect: [-200, -100, 400, 200], fill: "#fff6ee"}}
  Loading:
    layers:
      - keyframes:
          - {frame: 1, name: backdrop, shape: {rect: [0, 0, 1024, 768], fill: "#ffd6e8"}}
      - keyframes:
          - {frame: 1, symbol: Card, name: card, x: 512, y: 380}
      - keyframes:
          - {frame: 1, name: message, text: {text: "Just a moment", x: 400, y: 360, width: 200, height: 40}}
      - keyframes:
          - {frame: 1, symbol: Progress, name: progress_bar, x: 312, y: 450}
)"}},
                                               "/nonexistent"));
}

// The manager's six events in the order they came.
class AdEvents {
public:
    // Each listener captures this and is not removed here, so the recorder must stay alive and in
    // place for as long as the manager can send events.
    explicit AdEvents(AdMobAsV3& adMob) {
        for (const char* type : {AdMobAsV3::DESTROY_BANNER, AdMobAsV3::FAILED_LOAD, AdMobAsV3::SCREEN_DISMISSED,
                                 AdMobAsV3::LEAVE_APPLICATION, AdMobAsV3::TIMER_ENDED, AdMobAsV3::SCREEN_PRESENTED})
            adMob.addEventListener(type, rt::Listener::function("recorder", [this](rt::Event& e) { seen.push_back(e.type()); }));
    }
    int count(const std::string& type) const {
        int n = 0;
        for (const auto& s : seen) n += s == type;
        return n;
    }
    std::vector<std::string> seen;
};

// A simulated service's panel button ("simClose", "simRate", ...), or null when none shows.
inline std::shared_ptr<rt::DisplayObject> simButton(rt::testing::Harness& h, const std::string& name) {
    return h.findObject(std::string(rt::ads::SIM_LAYER) + "." + rt::ads::SIM_OVERLAY + "." + name);
}

// Clicks the middle of the button's stage bounds: x 100 with width 40 gives 120. True means that a
// click was sent, not that the service acted on it; without a button nothing is clicked.
inline bool tapSimButton(rt::testing::Harness& h, const std::string& name) {
    auto button = simButton(h, name);
    if (!button) return false;
    auto b = button->getBounds(&h.stage());
    h.click(b.x + b.width / 2, b.y + b.height / 2);
    return true;
}

inline std::shared_ptr<rt::DisplayObject> simBanner(rt::testing::Harness& h) {
    return h.findObject(std::string(rt::ads::SIM_LAYER) + "." + rt::ads::SIM_BANNER);
}

inline std::shared_ptr<AdMobAsV3> makeAdMob(rt::testing::Harness& h, bool preload = true) {
    return AdMobAsV3::create(h.stagePtr(), "android-banner", "android-interstitial", "", "", 1024, 768, false, false,
                             preload);
}

} // namespace game::test
