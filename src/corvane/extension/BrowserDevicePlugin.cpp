/*
 * Supplies the vendor id in a browser from stored data. install registers a factory that points
 * the plugin at the old id file, and vendorId offers that file's content to storedDeviceId through
 * a callback.
 */
#include "corvane/extension/BrowserDevicePlugin.h"

#include <optional>

#include "corvane/extension/CorvaneExtension.h"
#include "runtime/io/Storage.h"
#include "runtime/platform/DeviceId.h"

namespace corvane {
namespace {

// Earlier versions wrote 64 hex digits; anything else in that file is no id.
std::optional<std::string> idIn(const std::filesystem::path& file) {
    auto text = rt::readWholeFile(file);
    // The length must match exactly: a single trailing newline makes 65 bytes and so no id.
    if (!text || text->size() != 64 || text->find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
    return text;
}

} // namespace

void BrowserDevicePlugin::install() {
    rt::ExtensionRegistry::add(CorvaneExtension::EXT_CONTEXT_ID, [](const std::string&) {
        return std::make_unique<BrowserDevicePlugin>(rt::StorageRoots::current().path(rt::StorageRoot::Private) /
                                                     "device-id");
    });
}

std::string BrowserDevicePlugin::vendorId() const {
    return rt::storedDeviceId(CorvaneExtension::VENDOR, [this] { return idIn(oldIdFile_); });
}

} // namespace corvane
