#pragma once
#include <string>
#include <vector>

#include "runtime/platform/Extension.h"

namespace corvane {

// The native side of "com.corvane.Plugin" as every platform answers it: a platform gives only its
// name and how it finds the vendor id.
class DevicePlugin : public rt::ExtensionImplementation {
public:
    static constexpr const char* NATIVE_VERSION = "1.0";

    rt::ExtensionValue call(const std::string& name, const std::vector<rt::ExtensionValue>& args) final;

protected:
    explicit DevicePlugin(std::string implementation) : implementation_(std::move(implementation)) {}
    virtual std::string vendorId() const = 0;

private:
    std::string implementation_;
};

} // namespace corvane
