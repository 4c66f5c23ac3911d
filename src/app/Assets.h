#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/core/ProductInfo.h"

namespace rt {
class Library;
}

namespace app {

// The assets folder: $PUPPY_ASSETS, else the source tree's assets/, else assets/ next to the
// program or a folder above it. Throws std::runtime_error when none exists. The only place that
// knows where the program's files are.
std::string findAssetsDir();

// The product as the runtime needs it, from <assets>/application.xml: its name, storage folder and
// window title, and the places of its files. The settings file is $PUPPY_CONFIG, else
// config/settings.json beside the assets folder. Throws std::runtime_error when the descriptor is
// missing or malformed.
rt::ProductInfo productInfo(const std::filesystem::path& assetsDir);

// Loads <assets>/library with <assets>/art (throws rt::Error naming what is wrong).
// Looking at art (--render-symbol, --list-symbols) tolerates classes the game doesn't have yet.
std::shared_ptr<rt::Library> loadLibrary(const std::string& assetsDir, bool strictClasses = true);

} // namespace app
