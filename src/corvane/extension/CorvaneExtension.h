#pragma once
#include <memory>
#include <string>

#include "runtime/core/EventDispatcher.h"

namespace rt {
class ExtensionContext;
}

namespace corvane {

// Bridge to the native extension "com.corvane.Plugin": the device id, a support test and a
// version text. One instance per runtime, made by `current`.
class CorvaneExtension : public rt::EventDispatcher {
public:
    static constexpr const char* EXT_CONTEXT_ID = "com.corvane.Plugin";
    static constexpr const char* VERSION = "1";
    static constexpr const char* VERSION_DEFAULT = "0";
    static constexpr const char* IMPLEMENTATION_DEFAULT = "unknown";
    static constexpr const char* VENDOR = "vendor";
    static constexpr const char* ERROR_CREATION = "The native extension context could not be created";
    static constexpr const char* ERROR_SINGLETON =
        "The singleton has already been created. Use Corvane.service to access the functionality";

    // Throws rt::Error(ERROR_SINGLETON) unless called by `current`.
    CorvaneExtension();
    ~CorvaneExtension() override;

    // The instance, made on first use; throws rt::Error(ERROR_CREATION) when the native side is
    // missing (no instance is kept, the next call tries again).
    static std::shared_ptr<CorvaneExtension> current();
    static std::shared_ptr<CorvaneExtension> service() { return current(); }
    static void init(const std::string& key = "");
    static bool isSupported();

    // "1." + implementation + "." + native version, with the defaults where a call fails.
    std::string version();
    // The native device id of that kind; throws what the native side throws.
    std::string uniqueId(const std::string& type = VENDOR);
    void dispose();

private:
    void onStatus();
    std::shared_ptr<rt::ExtensionContext> context_;
    std::string _extensionId;
};

} // namespace corvane
