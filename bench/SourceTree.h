#pragma once
// The benchmarks run on the source tree's files, with the product the program would give.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/core/Runtime.h"

namespace bench {

inline std::string assetsDir() {
    if (const char* env = std::getenv("PUPPY_ASSETS"); env && *env) return env;
    return std::string(PUPPY_SOURCE_DIR) + "/assets";
}

inline rt::RuntimeOptions sourceTreeOptions() {
    rt::RuntimeOptions options;
    const std::filesystem::path assets = assetsDir();
    options.product.assetsDir = assets;
    options.product.soundsDir = assets / "sounds";
    options.product.fontsConfig = assets / "fonts" / "fonts.conf";
    options.product.descriptorFile = assets / "application.xml";
    return options;
}

} // namespace bench
