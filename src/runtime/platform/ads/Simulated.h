#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Sprite.h"
#include "runtime/platform/ads/Adverts.h"

namespace rt::ads {

// Knobs of the simulated services, so that every path can be reached from a test or by hand.
struct Simulation {
    bool fill = true;     // adverts arrive (false: every load fails with "No fill")
    bool online = true;   // the rating prompt can be shown
    double delayMs = 300; // time until a requested advert arrives
};

// Names of the placeholder buttons on the stage.
inline constexpr const char* SIM_CLOSE = "simClose";
inline constexpr const char* SIM_VISIT = "simVisit";
inline constexpr const char* SIM_RATE = "simRate";
inline constexpr const char* SIM_LATER = "simLater";
inline constexpr const char* SIM_NEVER = "simNever";
inline constexpr const char* SIM_BANNER = "simBanner";
inline constexpr const char* SIM_OVERLAY = "simOverlay";
inline constexpr const char* SIM_LAYER = "simNativeLayer"; // holds the banner and the panels, above the app

Simulation& simulation(Runtime& runtime);

// A full-stage placeholder panel with a title and named buttons; a button calls its action. A
// button reads labels[i], or its name without the "sim" prefix where no label is given.
std::shared_ptr<Sprite> placeholderPanel(Stage& stage, const std::string& title,
                                         const std::vector<std::pair<std::string, std::function<void()>>>& buttons,
                                         const std::vector<std::string>& labels = {});

std::shared_ptr<AdvertExtension> makeDesktopAdvertExtension();
std::shared_ptr<AdvertExtension> makeSimulatedAdvertExtension(Runtime& runtime);
std::shared_ptr<ChartboostClient> makeDesktopChartboost();
std::shared_ptr<ChartboostClient> makeSimulatedChartboost(Runtime& runtime);
std::shared_ptr<RatingExtension> makeDesktopRating();
std::shared_ptr<RatingExtension> makeSimulatedRating(Runtime& runtime);

// The simulated Chartboost can also show its more-apps page (the game never opens it).
void showSimulatedMoreApps(ChartboostClient& client, const std::string& location = ChartboostEvent::DEFAULT_LOCATION);

} // namespace rt::ads
