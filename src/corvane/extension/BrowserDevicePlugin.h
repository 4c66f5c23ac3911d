#pragma once
#include <filesystem>
#include <string>

#include "corvane/extension/DevicePlugin.h"

namespace corvane {

// The browser's "com.corvane.Plugin": a page can read no machine id, so the vendor id is the
// player's stored random one (rt::storedDeviceId), as on a desktop without a machine id.
class BrowserDevicePlugin : public DevicePlugin {
public:
    static constexpr const char* IMPLEMENTATION = "browser";

    // `oldIdFile`: where earlier versions kept the id; a player who has one keeps it.
    explicit BrowserDevicePlugin(std::filesystem::path oldIdFile)
        : DevicePlugin(IMPLEMENTATION), oldIdFile_(std::move(oldIdFile)) {}

    // Registers the factory for "com.corvane.Plugin".
    static void install();

private:
    std::string vendorId() const override;
    std::filesystem::path oldIdFile_;
};

} // namespace corvane
