#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "corvane/CampaignConsumer.h"
#include "corvane/banner/Carousel.h"

namespace rt {
class Sprite;
}

namespace corvane {

class Background;
class Frame1;

// The banner behind the facade. Campaigns are double-buffered: each build shows the campaign
// fetched at the previous occasion (or the authorisation's first one) and asks for the next.
// Version 1 is a row of three icons on a background picture, version 2 the carousel.
class BannerController : public CampaignConsumer {
public:
    static constexpr double CHECK_DELAY_MS = 100;
    // The banner is drawn for three games; later ones are ignored.
    static constexpr int MOST_GAMES = 3;

    BannerController();
    ~BannerController() override;

    void onAuthorised(const AuthAnswer& answer) override;
    void onCampaign(const CampaignAnswer& campaign) override;
    void show(const BannerParams& params, const std::shared_ptr<rt::DisplayObjectContainer>& holder) override;
    void hide() override;

    // An icon's picture arrived.
    void iconLoadedUpdBanner();

    // What tests and the development view look at.
    const std::shared_ptr<rt::Sprite>& back() const { return back_; }
    const std::shared_ptr<rt::Sprite>& thumbsContainer() const { return _thumbsContainer; }
    const BannerContent& content() const { return content_; }
    const std::vector<std::shared_ptr<Frame1>>& iconsNext() const { return iconsNext_; }
    const std::optional<CampaignAnswer>& dataNextLoaded() const { return dataNextLoaded_; }
    const std::shared_ptr<Carousel>& carousel() const { return carousel_; }
    const BannerParams& params() const { return params_; }
    double thumbSeparation() const { return _thumbSeparation; }

private:
    void check();
    void cancelCheck();
    void takeNext(const CampaignAnswer& campaign);
    void constructV1();
    void constructV2();
    void setThumbDimentions();
    void makeBack();
    void clean();
    void cleanIcons();

    BannerParams params_;
    std::weak_ptr<rt::DisplayObjectContainer> root_;
    std::shared_ptr<rt::Sprite> back_;
    std::shared_ptr<rt::Sprite> _thumbsContainer;
    double _thumbSeparation = 0;
    std::shared_ptr<Background> bgH_, bgV_;
    BannerContent content_;
    std::optional<CampaignAnswer> dataNextLoaded_;
    std::vector<std::shared_ptr<Frame1>> iconsNext_;
    std::shared_ptr<Carousel> carousel_;
    unsigned check_ = 0; // the pending 100 ms check, 0 when none
};

} // namespace corvane
