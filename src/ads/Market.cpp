/*
 * Picks the store name in the constructor, from the manufacturer first and the descriptor's
 * content entry second; current() keeps one instance per runtime.
 */
#include "ads/Market.h"

#include <algorithm>
#include <cctype>

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/platform/ApplicationDescriptor.h"
#include "runtime/platform/Capabilities.h"

namespace game {

namespace {
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
} // namespace

std::shared_ptr<Market> Market::current() {
    return rt::Runtime::current().singleton<Market>([] {
        return std::make_shared<Market>(rt::ApplicationDescriptor::current(), rt::Capabilities::current().manufacturer);
    });
}

Market::Market(const rt::ApplicationDescriptor& descriptor, const std::string& manufacturer) {
    // Lowered because find() is case-sensitive and the store names are in lower case.
    const std::string content = lower(descriptor.text({"initialWindow", "content"}).value_or(""));
    if (manufacturer.find("iOS") != std::string::npos) {
        _targetMarket = APPSTORE;
    } else {
        // The later test wins: a name with both words ends as amazon, and one with neither keeps
        // the playstore default.
        if (content.find(SAMSUNG) != std::string::npos) _targetMarket = SAMSUNG;
        if (content.find(AMAZON) != std::string::npos) _targetMarket = AMAZON;
    }
    rt::trace("there market" + _targetMarket);
}

} // namespace game
