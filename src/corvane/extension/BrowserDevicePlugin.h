#pragma once
#include <filesystem>
#include <string>

#include "runtime/platform/Extension.h"

namespace corvane {

// The browser's native side of "com.corvane.Plugin": a page can read no machine id, so the vendor
// id is a random one, made on the first call and kept in the private folder from then on.
class BrowserDevicePlugin : public rt::ExtensionImplementation {
public:
    static constexpr const char* IMPLEMENTATION = "browser";
    static constexpr const char* NATIVE_VERSION = "1.0";

    explicit BrowserDevicePlugin(std::filesystem::path idFile) : idFile_(std::move(idFile)) {}

    // Registers the factory for "com.corvane.Plugin", keeping the id in the private root.
    static void install();

    rt::ExtensionValue call(const std::string& name, const std::vector<rt::ExtensionValue>& args) override;

private:
    std::string vendorId() const;
    std::filesystem::path idFile_;
};

} // namespace corvane
