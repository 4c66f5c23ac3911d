/*
 * Answers the extension's calls by name, the same way for each platform; only the implementation
 * name and vendorId come from the subclass. An unknown name throws.
 */
#include "corvane/extension/DevicePlugin.h"

#include "corvane/extension/CorvaneExtension.h"
#include "runtime/core/Error.h"

namespace corvane {

rt::ExtensionValue DevicePlugin::call(const std::string& name, const std::vector<rt::ExtensionValue>& args) {
    if (name == "isSupported") return true;
    if (name == "version") return std::string(NATIVE_VERSION);
    if (name == "implementation") return implementation_;
    if (name == "deviceUniqueId") {
        // The count is tested first, so args[0] is not read from an empty list.
        if (args.size() != 1 || rt::extensionText(args[0]) != CorvaneExtension::VENDOR)
            throw rt::Error("deviceUniqueId: only the \"vendor\" id is known here");
        return vendorId();
    }
    throw rt::Error("com.corvane.Plugin has no call " + name);
}

} // namespace corvane
