// What the privacy screen takes from the network: the consent answer (read, or refused as not due)
// and its texts as the bar uses them, and the policy page through its clean-up.
#include "dialogs/PolicyCleanup.h"
#include "dialogs/PrivacyPolicy.h"
#include "dialogs/PrivacyText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& world = fuzz::World::get();
    const std::string bytes = fuzz::bytes(data, size);
    if (auto answer = game::parseConsentAnswer(bytes)) {
        game::htmlEscape(answer->message);
        game::htmlEscape(answer->learnMore);
        if (game::isWebAddress(answer->link)) game::addressPath(answer->link);
    }
    game::headingsAsBold(game::cleanPolicyPage(bytes));
    world.forgetLog();
    return 0;
}
