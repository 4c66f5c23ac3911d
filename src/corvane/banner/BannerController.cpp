/*
 * Turns campaign answers into a banner on the host's display list. An answer goes through takeNext
 * into a waiting slot together with its icons. show() only stores its arguments and arms a timer;
 * check() then moves the waiting slot into content_, which the carousel shares, and builds. Each
 * check ends by requesting another campaign, whose answer refills the slot. hide() empties the
 * shown half and leaves the waiting one, so a later show() can build from it.
 */
#include "corvane/banner/BannerController.h"

#include "corvane/Corvane.h"
#include "corvane/Requests.h"
#include "corvane/banner/BannerLayout.h"
#include "corvane/construct/Background.h"
#include "corvane/construct/Frame1.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/time/Timer.h"

namespace corvane {

namespace {

// Does nothing for an object without a parent; the object itself must not be null.
void detach(const std::shared_ptr<rt::DisplayObject>& object) {
    if (auto parent = object->parent()) parent->removeChild(object);
}

// A fully transparent rectangle: it gives the content area its size without drawing anything.
std::shared_ptr<rt::Sprite> transparentRect(double x, double y, double width, double height) {
    auto rect = std::make_shared<rt::Sprite>();
    rect->setX(x);
    rect->setY(y);
    rect->graphics().beginFill(0x000000, 0);
    rect->graphics().drawRect(0, 0, width, height);
    rect->graphics().endFill();
    return rect;
}

} // namespace

// content_ is declared before carousel_, so it already exists when the carousel is handed it.
BannerController::BannerController() : carousel_(std::make_shared<Carousel>(content_)) {}

BannerController::~BannerController() { cancelCheck(); }

void BannerController::onAuthorised(const AuthAnswer& answer) {
    // Both directions are made because the type is not known before show(). A banner already built
    // keeps the background it was given.
    bgH_ = Background::make(true, answer);
    bgV_ = Background::make(false, answer);
    if (answer.banners) takeNext(*answer.banners);
}

void BannerController::onCampaign(const CampaignAnswer& campaign) { takeNext(campaign); }

void BannerController::takeNext(const CampaignAnswer& campaign) {
    CampaignAnswer next = campaign;
    // Cut before the icons are made, so that games and icons keep the same length and order.
    if (next.games.size() > MOST_GAMES) next.games.resize(MOST_GAMES);
    dataNextLoaded_ = next;
    // Icons of a next campaign that was never shown would not match this one's games.
    for (const auto& icon : iconsNext_) detach(icon);
    iconsNext_.clear();
    // For version 1 this side may still be the previous banner's; setThumbDimentions sets the
    // fitted one when the row is built.
    const double side = Corvane::bannerVersion() == 1 ? params_.thumb_size : Carousel::ICON_SIDE;
    // Held weakly, since an icon may outlive the controller and its callback must not keep the
    // carousel alive.
    std::weak_ptr<Carousel> carousel = carousel_;
    for (const auto& game : next.games) {
        auto icon = Frame1::make(std::to_string(game.game_id), game.icon, Corvane::udid(),
                                 std::to_string(game.campaign_id), game.market_url, Corvane::master_id(), side);
        icon->onPictureArrived = [carousel](Frame1&) {
            if (auto c = carousel.lock()) c->iconLoadedUpdBanner();
        };
        iconsNext_.push_back(std::move(icon));
    }
}

void BannerController::show(const BannerParams& params, const std::shared_ptr<rt::DisplayObjectContainer>& holder) {
    // The old banner goes first: hiding it resets root_, so the new holder has to be stored
    // afterwards.
    if (back_) Corvane::hide();
    root_ = holder;
    params_ = params;
    // One check per burst of calls, for the last one's arguments.
    cancelCheck();
    check_ = rt::setTimeout(
        [this] {
            // Zeroed first, so that a cancelCheck() reached from check() does not clear a timer
            // that has already fired.
            check_ = 0;
            check();
        },
        CHECK_DELAY_MS);
}

void BannerController::cancelCheck() {
    // The destructor may run when no runtime is left, and then there is no timer to clear.
    if (check_ != 0 && rt::Runtime::currentOrNull()) rt::clearTimeout(check_);
    check_ = 0;
}

void BannerController::check() {
    // A banner hidden while it waited is not built; the next campaign is still asked for.
    if (!root_.expired() && dataNextLoaded_ && !dataNextLoaded_->games.empty()) {
        content_.dataLoaded = std::move(dataNextLoaded_);
        // Moving from an optional leaves it engaged, so without the reset the next check would
        // take the emptied campaign for a fresh one.
        dataNextLoaded_.reset();
        for (const auto& icon : content_.icons) detach(icon);
        content_.icons.clear();
        // The swap leaves iconsNext_ empty; otherwise the next takeNext would detach the icons now
        // on show.
        content_.icons.swap(iconsNext_);
        if (Corvane::bannerVersion() == 1) constructV1();
        else constructV2();
    }
    Corvane::requestCampaign();
}

void BannerController::makeBack() {
    back_ = std::make_shared<rt::Sprite>();
    back_->setX(params_.x);
    back_->setY(params_.y);
    _thumbsContainer = transparentRect(params_.cont_x, params_.cont_y, params_.cont_width, params_.cont_height);
}

void BannerController::constructV2() {
    clean();
    auto holder = root_.lock();
    if (!holder) return;
    makeBack();
    back_->addChild(_thumbsContainer);
    holder->addChild(back_);
    carousel_->build(*back_, params_, Corvane::bannerAlign());
}

void BannerController::constructV1() {
    clean();
    auto holder = root_.lock();
    if (!holder) return;
    const auto& games = content_.dataLoaded->games;
    std::string pairs;
    // Campaign 5 with games 7 and 9 gives "5_7,5_9".
    for (const auto& game : games) pairs += (pairs.empty() ? "" : ",") + game.pair();
    Corvane::sendReport(Requests::bannerImpressions(pairs, Corvane::master_id(), Corvane::udid()), true);
    // Has to run before dims is formed below, which reads the side and gap fitted here.
    setThumbDimentions();

    makeBack();
    if (!bgH_) bgH_ = Background::plain(true);
    if (!bgV_) bgV_ = Background::plain(false);
    back_->addChild(params_.type == HORIZONTAL ? bgH_ : bgV_);
    back_->addChild(_thumbsContainer);

    const ThumbDimensions dims{params_.thumb_size, _thumbSeparation};
    const auto places = rowPlaces(params_.type, params_.cont_width, params_.cont_height, dims);
    if (places.empty()) {
        Corvane::reportError("Corvane.construct: You need enter a valid type, it can be 'horizontal' or 'vertical'.");
        return;
    }
    // Runs from last to first, so the first game's icon is added last and ends up on top.
    for (int i = static_cast<int>(places.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(content_.icons.size())) continue; // fewer games: the place stays empty
        const auto& icon = content_.icons[i];
        icon->setX(places[i].x);
        icon->setY(places[i].y);
        icon->setWidth(dims.size);
        icon->setHeight(dims.size);
        _thumbsContainer->addChild(icon);
    }
    holder->addChild(back_);
    for (const auto& bg : {bgH_, bgV_}) {
        bg->setWidth(params_.width);
        bg->setHeight(params_.height);
    }
}

void BannerController::setThumbDimentions() {
    const ThumbDimensions dims =
        thumbDimensions(params_.type, params_.cont_width, params_.cont_height, params_.thumb_size);
    // Kept in params_ so that the icons of the campaign requested next start at the fitted side.
    params_.thumb_size = dims.size;
    if (auto& stored = Corvane::params().banner) stored->thumb_size = dims.size;
    _thumbSeparation = dims.gap;
    for (const auto& icon : content_.icons) icon->setSide(dims.size);
}

void BannerController::clean() {
    if (!back_) return;
    if (_thumbsContainer && _thumbsContainer->parent().get() == back_.get()) back_->removeChild(_thumbsContainer);
    detach(back_);
    back_.reset();
    _thumbsContainer.reset();
}

void BannerController::cleanIcons() {
    for (const auto& icon : content_.icons) detach(icon);
    content_.icons.clear();
    carousel_->stopDecorations();
}

void BannerController::hide() {
    // Without dataLoaded, a picture that arrives late finds no game to show in the carousel.
    content_.dataLoaded.reset();
    cleanIcons();
    clean();
    // This also defuses a pending check: it still fires, but finds no holder and goes straight to
    // the request.
    root_.reset();
}

void BannerController::iconLoadedUpdBanner() { carousel_->iconLoadedUpdBanner(); }

} // namespace corvane
