/*
 * Looks an id up by kind in a local shared object, and creates and stores one when there is none.
 */
#include "runtime/platform/DeviceId.h"

#include <random>

#include "runtime/io/SharedObject.h"

namespace rt {
namespace {

std::string randomHexId() {
    static const char* hex = "0123456789abcdef";
    std::random_device rd;
    std::string id;
    for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
    return id;
}

} // namespace

std::string storedDeviceId(const std::string& kind, const EarlierDeviceId& earlier) {
    auto record = SharedObject::getLocal("rt.deviceIds");
    if (auto known = record->get(kind); known && known->is_string() && !known->get<std::string>().empty())
        return known->get<std::string>();
    std::optional<std::string> kept = earlier ? earlier() : std::nullopt;
    // An empty earlier id counts as none. The choice is stored either way, so once that is saved
    // `earlier` is not asked again.
    std::string id = kept && !kept->empty() ? *kept : randomHexId();
    record->set(kind, id);
    record->flush(); // a failed write still serves this run
    return id;
}

} // namespace rt
