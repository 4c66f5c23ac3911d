#include "corvane/CampaignConsumer.h"

namespace corvane {

// The banner's library replaces this body with its own controller.
std::unique_ptr<CampaignConsumer> makeDefaultCampaignConsumer() { return std::make_unique<CampaignKeeper>(); }

} // namespace corvane
