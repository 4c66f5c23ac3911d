#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/platform/Extension.h"

namespace corvane {

// The desktop native side of "com.corvane.Plugin". "deviceUniqueId" with "vendor" gives a
// SHA-256 of the machine id and the user: stable for this user on this machine, and the machine
// id itself never leaves. Without a machine id it is the player's stored random id.
class DesktopDevicePlugin : public rt::ExtensionImplementation {
public:
    static constexpr const char* IMPLEMENTATION = "desktop";
    static constexpr const char* NATIVE_VERSION = "1.0";

    // Where the machine id is looked for, first found wins, and the user it is salted with.
    DesktopDevicePlugin(std::vector<std::filesystem::path> machineIdFiles, std::string user);

    // Registers the factory for "com.corvane.Plugin" with the runtime's extension registry.
    static void install();
    static std::vector<std::filesystem::path> systemMachineIdFiles();
    static std::string currentUser();

    rt::ExtensionValue call(const std::string& name, const std::vector<rt::ExtensionValue>& args) override;

private:
    std::string vendorId() const;
    std::vector<std::filesystem::path> machineIdFiles_;
    std::string user_;
};

} // namespace corvane
