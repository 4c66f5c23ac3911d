/*
 * Shows one game at a time in a skin that is created once and moved into each new banner. build()
 * resets the counters and shows the first game. After that the frame clock, the arrows and
 * arriving pictures all go through showNextBannerIcon, which picks the game, swaps the icon,
 * writes the name and reports the impression. Games and icons are read from the shared content_,
 * so they must be in place before build().
 */
#include "corvane/banner/Carousel.h"

#include "corvane/CampaignConsumer.h"
#include "corvane/Corvane.h"
#include "corvane/Path.h"
#include "corvane/Requests.h"
#include "corvane/banner/BannerLayout.h"
#include "corvane/banner/BannerText.h"
#include "corvane/construct/Frame1.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Stage.h"
#include "runtime/text/TextField.h"

namespace corvane {

namespace {
constexpr const char* SKIN = "McCorvaneBanner";
constexpr int ICONS_LOOKED_AT = 3;
} // namespace

// Null when there is no skin or no such clip in it; callers check, so a skin may lack a part.
std::shared_ptr<rt::MovieClip> Carousel::part(const char* name) const {
    return bannerMc_ ? bannerMc_->getChildAs<rt::MovieClip>(name) : nullptr;
}

bool Carousel::makeSkin() {
    // This also keeps the listeners below from being added twice. After a failure bannerMc_ is
    // still null, so the next build tries again.
    if (bannerMc_) return true;
    if (!rt::Library::hasSymbol(SKIN)) {
        rt::trace("Error: the banner skin McCorvaneBanner is missing");
        return false;
    }
    bannerMc_ = rt::Library::createAs<rt::MovieClip>(SKIN);
    if (!bannerMc_) return false;
    if (auto right = bannerMc_->getChildByName("btnRight"))
        right->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &Carousel::onRight));
    if (auto left = bannerMc_->getChildByName("btnLeft"))
        left->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &Carousel::onLeft));
    bannerMc_->addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Carousel::onFrame));
    if (auto label = bannerMc_->getChildAs<rt::TextField>("txtMG")) labelMoreGames(label);
    return true;
}

void Carousel::build(rt::DisplayObjectContainer& back, const BannerParams& params, int align) {
    if (!makeSkin()) return;
    const SkinPlacement place = skinPlacement(params, align);
    bannerMc_->setScaleX(place.scale);
    bannerMc_->setScaleY(place.scale);
    // The skin is reused, so a coordinate left out here keeps the previous banner's value.
    if (place.x) bannerMc_->setX(*place.x);
    if (place.y) bannerMc_->setY(*place.y);
    back.addChild(bannerMc_);
    // Impressions are counted per build: a game reported for the last banner is reported again for
    // this one.
    bannerAlreadySendedImpressions_.clear();
    pause_ = 0;
    time_ = 0;
    iconInxNow_ = 0;
    showNextBannerIcon(0, true);
}

void Carousel::showNextBannerIcon(int step, bool effect) {
    if (!bannerMc_ || !content_.dataLoaded || content_.dataLoaded->games.empty()) return;
    const auto& games = content_.dataLoaded->games;
    auto bee = part("bee");
    // Step 0 redraws the present game, at build or when a picture arrives, and restarts the
    // decorations.
    if (step == 0 && bee) {
        bee->gotoAndPlay(1);
        if (auto fx = part("fx")) fx->gotoAndPlay(1);
    }
    iconInxNow_ += step;
    // Wraps at both ends: with three games, 2 + 1 goes to 0 and 0 - 1 goes to 2.
    if (iconInxNow_ > static_cast<int>(games.size()) - 1) iconInxNow_ = 0;
    if (iconInxNow_ < 0) iconInxNow_ = static_cast<int>(games.size()) - 1;
    const BannerGame& game = games[iconInxNow_];
    const std::string gameId = std::to_string(game.game_id);
    const std::string campaignId = std::to_string(game.campaign_id);

    std::shared_ptr<Frame1> shown;
    const int looked = std::min<int>(ICONS_LOOKED_AT, static_cast<int>(content_.icons.size()));
    // There is no early exit on a match: each icon looked at must leave its parent, or the
    // previous game's icon would stay in place beside the new one.
    for (int i = looked - 1; i >= 0; --i) {
        const auto& icon = content_.icons[i];
        if (auto parent = icon->parent()) parent->removeChild(icon);
        if (icon->campaign_id() == campaignId && icon->game_id() == gameId) shown = icon;
    }
    if (auto txt = bannerMc_->getChildAs<rt::TextField>("txt")) writeGameName(txt, game.name);
    reportImpression(game);

    auto icoCont = part("icoCont");
    if (!icoCont) return;
    if (shown) {
        icoCont->addChild(shown);
        shown->setWidth(ICON_SIDE);
        shown->setHeight(ICON_SIDE);
    }
    if (auto osv = icoCont->getChildAs<rt::MovieClip>("osv"); osv && effect) {
        // addChild has put the icon above osv, so osv is raised to the top again before it plays.
        icoCont->setChildIndex(osv, icoCont->numChildren() - 1);
        osv->gotoAndPlay(1);
    }
}

void Carousel::reportImpression(const BannerGame& game) {
    const std::pair<int, int> pair{game.campaign_id, game.game_id};
    // insert() tells whether the pair is new; a game that comes round again or is merely redrawn
    // stops here.
    if (!bannerAlreadySendedImpressions_.insert(pair).second) return;
    const rt::URLRequest request =
        Requests::bannerImpression(game.campaign_id, Corvane::master_id(), Corvane::udid(), game.game_id);
    rt::trace("\t\t[banner Impression GAME_ID]:" + std::to_string(pair.first) + "," + std::to_string(pair.second));
    rt::trace("\t\t[banner Impression url]:" + Path::forLog(request.url));
    Corvane::sendReport(request);
}

void Carousel::iconLoadedUpdBanner() {
    if (bannerMc_ && bannerMc_->visible() && bannerMc_->parent()) showNextBannerIcon(0, false);
}

void Carousel::stopDecorations() {
    if (auto bee = part("bee")) bee->stop();
    if (auto fx = part("fx")) fx->stop();
}

void Carousel::onFrame() {
    if (Corvane::appDeactivatedNow()) return;
    // The skin and its frame listener outlive a banner, so a skin that is off the stage must
    // neither advance nor report.
    if (!bannerMc_ || !bannerMc_->visible() || !bannerMc_->parent()) return;
    auto stage = bannerMc_->stage();
    if (!stage) return;
    // Seconds per frame, taken from the stage's rate: about 0.033 at 30. The small addend keeps a
    // rate of 0 from dividing by zero.
    const double dt = 1 / (stage->frameRate() + 0.001);
    if (pause_ > 0) {
        // time_ stands still during the pause, so after an arrow press the rest of
        // SECONDS_PER_GAME is still to come.
        pause_ -= dt;
        return;
    }
    time_ += dt;
    if (time_ < SECONDS_PER_GAME) return;
    time_ = 0;
    showNextBannerIcon(1, true);
}

void Carousel::onRight() {
    showNextBannerIcon(1, true);
    // Set rather than added, so quick presses do not pile up pauses.
    pause_ = ARROW_PAUSE;
}

void Carousel::onLeft() {
    showNextBannerIcon(-1, true);
    pause_ = ARROW_PAUSE;
}

} // namespace corvane
