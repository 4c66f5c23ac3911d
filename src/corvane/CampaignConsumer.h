#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "corvane/Answers.h"

namespace rt {
class DisplayObjectContainer;
}

namespace corvane {

// The arguments of the last `Corvane::show`.
struct BannerParams {
    std::string type; // "horizontal" or "vertical"
    double x = 0, y = 0, width = 0, height = 0;
    double cont_x = 0, cont_y = 0, cont_width = 0, cont_height = 0;
    double thumb_size = 0;
};

// The banner behind the facade: receives the campaigns and builds and removes the banner.
// Created on first use through the installed factory.
class CampaignConsumer {
public:
    virtual ~CampaignConsumer() = default;

    // A successful authorisation: the backgrounds (`image_h`, `image_v`) and the first
    // campaign (`banners`, when present). Called before the answer's banner version and
    // alignment are applied.
    virtual void onAuthorised(const AuthAnswer& answer) = 0;
    // A campaign answer with games (request 3, sent by Corvane::requestCampaign).
    virtual void onCampaign(const CampaignAnswer& campaign) = 0;
    // Corvane::show, after the facade has stored the parameters in Corvane::params().
    virtual void show(const BannerParams& params, const std::shared_ptr<rt::DisplayObjectContainer>& holder) = 0;
    // The banner's part of Corvane::hide: drop the current campaign, its icons, the banner.
    virtual void hide() = 0;
};

using CampaignConsumerFactory = std::function<std::unique_ptr<CampaignConsumer>()>;

// The library's default consumer (DefaultCampaignConsumer.cpp).
std::unique_ptr<CampaignConsumer> makeDefaultCampaignConsumer();

// Stand-in until a banner exists: keeps the next campaign and builds nothing.
class CampaignKeeper : public CampaignConsumer {
public:
    void onAuthorised(const AuthAnswer& answer) override;
    void onCampaign(const CampaignAnswer& campaign) override { next_ = campaign; }
    void show(const BannerParams&, const std::shared_ptr<rt::DisplayObjectContainer>&) override {}
    void hide() override {}
    const std::optional<CampaignAnswer>& next() const { return next_; }

private:
    std::optional<CampaignAnswer> next_;
};

} // namespace corvane
