#include "corvane/CampaignConsumer.h"
#include "corvane/banner/BannerController.h"

namespace corvane {

std::unique_ptr<CampaignConsumer> makeDefaultCampaignConsumer() { return std::make_unique<BannerController>(); }

} // namespace corvane
