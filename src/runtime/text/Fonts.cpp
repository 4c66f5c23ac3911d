/*
 * Sets FONTCONFIG_FILE from the current runtime's product; the first call settles it for the
 * process, so that runtime must already be current, and a missing file changes nothing.
 */
#include "runtime/text/Fonts.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "runtime/core/Runtime.h"

namespace rt {

void ensureFontConfig() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (std::getenv("FONTCONFIG_FILE")) return;
        const Runtime* runtime = Runtime::currentOrNull();
        if (!runtime) return;
        const auto& conf = runtime->product().fontsConfig;
        std::error_code ec;
        if (!conf.empty() && std::filesystem::exists(conf, ec)) setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    });
}

} // namespace rt
