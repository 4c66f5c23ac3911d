#include "runtime/text/Fonts.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace rt {

void ensureFontConfig() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (std::getenv("FONTCONFIG_FILE")) return;
        std::filesystem::path conf;
        if (const char* assets = std::getenv("PUPPY_ASSETS_DIR")) conf = std::filesystem::path(assets) / "fonts/fonts.conf";
#ifdef PUPPY_SOURCE_DIR
        if (conf.empty() || !std::filesystem::exists(conf))
            conf = std::filesystem::path(PUPPY_SOURCE_DIR) / "assets/fonts/fonts.conf";
#endif
        if (std::filesystem::exists(conf)) setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    });
}

} // namespace rt
