#include "corvane/extension/BrowserDevicePlugin.h"

#include <random>

#include "corvane/extension/CorvaneExtension.h"
#include "runtime/core/Error.h"
#include "runtime/io/Storage.h"

namespace corvane {
namespace {

constexpr size_t kIdLength = 64; // the shape of the desktop's id (a SHA-256 in hex)

bool looksLikeAnId(const std::string& text) {
    return text.size() == kIdLength && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string randomId() {
    std::random_device entropy; // the browser's crypto.getRandomValues, the system's on the desktop
    static const char* hex = "0123456789abcdef";
    std::string id;
    while (id.size() < kIdLength) {
        const unsigned word = entropy();
        for (int shift = 0; shift < 32 && id.size() < kIdLength; shift += 4) id += hex[(word >> shift) & 15];
    }
    return id;
}

} // namespace

void BrowserDevicePlugin::install() {
    rt::ExtensionRegistry::add(CorvaneExtension::EXT_CONTEXT_ID, [](const std::string&) {
        return std::make_unique<BrowserDevicePlugin>(rt::StorageRoots::current().path(rt::StorageRoot::Private) /
                                                     "device-id");
    });
}

rt::ExtensionValue BrowserDevicePlugin::call(const std::string& name, const std::vector<rt::ExtensionValue>& args) {
    if (name == "isSupported") return true;
    if (name == "version") return std::string(NATIVE_VERSION);
    if (name == "implementation") return std::string(IMPLEMENTATION);
    if (name == "deviceUniqueId") {
        if (args.size() != 1 || rt::extensionText(args[0]) != CorvaneExtension::VENDOR)
            throw rt::Error("deviceUniqueId: only the \"vendor\" id is known here");
        return vendorId();
    }
    throw rt::Error("com.corvane.Plugin has no call " + name);
}

// A damaged file is replaced: a new id is better than none.
std::string BrowserDevicePlugin::vendorId() const {
    if (auto kept = rt::readWholeFile(idFile_); kept && looksLikeAnId(*kept)) return *kept;
    std::string id = randomId();
    if (!rt::writeFileAtomically(idFile_, id)) throw rt::Error("deviceUniqueId: the id could not be kept");
    return id;
}

} // namespace corvane
