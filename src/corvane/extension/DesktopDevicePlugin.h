#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/extension/DevicePlugin.h"

namespace corvane {

// The desktop's "com.corvane.Plugin". The vendor id is a SHA-256 of the machine id and the user:
// stable for this user on this machine, and the machine id itself never leaves. Without a machine
// id it is the player's stored random id.
class DesktopDevicePlugin : public DevicePlugin {
public:
    static constexpr const char* IMPLEMENTATION = "desktop";

    // Where the machine id is looked for, first found wins, and the user it is salted with.
    DesktopDevicePlugin(std::vector<std::filesystem::path> machineIdFiles, std::string user);

    // Registers the factory for "com.corvane.Plugin" with the runtime's extension registry.
    static void install();
    static std::vector<std::filesystem::path> systemMachineIdFiles();
    static std::string currentUser();

private:
    std::string vendorId() const override;
    std::vector<std::filesystem::path> machineIdFiles_;
    std::string user_;
};

} // namespace corvane
