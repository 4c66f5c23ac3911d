#pragma once
#include <memory>
#include <string>

namespace rt {
class Library;
}

namespace app {

// The assets folder: $PUPPY_ASSETS, else the source tree's assets/, else assets/ next to the
// program. Throws std::runtime_error when none exists.
std::string findAssetsDir();
// Loads <assets>/library with <assets>/art (throws rt::Error naming what is wrong).
// Looking at art (--render-symbol, --list-symbols) tolerates classes the game doesn't have yet.
std::shared_ptr<rt::Library> loadLibrary(const std::string& assetsDir, bool strictClasses = true);

} // namespace app
