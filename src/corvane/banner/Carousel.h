#pragma once
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "corvane/Answers.h"
#include "runtime/core/Object.h"

namespace rt {
class DisplayObjectContainer;
class MovieClip;
class TextField;
} // namespace rt

namespace corvane {

struct BannerParams;
class Frame1;

// What the banner shows now: the current campaign and its icons.
struct BannerContent {
    std::optional<CampaignAnswer> dataLoaded;
    std::vector<std::shared_ptr<Frame1>> icons;
};

// The version-2 banner: the skin McCorvaneBanner showing one game at a time, moving on every
// 5 seconds on its own and at once on an arrow, which then pauses the automatic moves for
// 5 seconds. Each game's impression is reported once per build.
class Carousel : public rt::Object {
public:
    static constexpr double SECONDS_PER_GAME = 5;
    static constexpr double ARROW_PAUSE = 5;
    static constexpr double ICON_SIDE = 140;

    explicit Carousel(const BannerContent& content) : content_(content) {}

    // Makes the skin on first use, places it in `back` and starts on the first game.
    void build(rt::DisplayObjectContainer& back, const BannerParams& params, int align);
    // step -1, 0 or 1; the effect plays the skin's `osv` over the icon.
    void showNextBannerIcon(int step, bool effect = true);
    // An icon's picture arrived: place it if it belongs to the game shown.
    void iconLoadedUpdBanner();
    void stopDecorations();

    const std::shared_ptr<rt::MovieClip>& bannerMc() const { return bannerMc_; }
    int iconInxNow() const { return iconInxNow_; }

private:
    bool makeSkin();
    void onFrame();
    void onLeft();
    void onRight();
    void reportImpression(const BannerGame& game);
    std::shared_ptr<rt::MovieClip> part(const char* name) const;

    const BannerContent& content_;
    std::shared_ptr<rt::MovieClip> bannerMc_;
    int iconInxNow_ = 0;
    double pause_ = 0;
    double time_ = 0;
    std::set<std::pair<int, int>> bannerAlreadySendedImpressions_;
};

} // namespace corvane
