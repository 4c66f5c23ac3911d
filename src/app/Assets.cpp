#include "app/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "runtime/assets/Library.h"

namespace fs = std::filesystem;

namespace app {

std::string findAssetsDir() {
    if (const char* env = std::getenv("PUPPY_ASSETS"); env && *env) {
        if (!fs::is_directory(env)) throw std::runtime_error(std::string("PUPPY_ASSETS is not a folder: ") + env);
        return env;
    }
#ifdef PUPPY_SOURCE_DIR
    if (fs::path source = fs::path(PUPPY_SOURCE_DIR) / "assets"; fs::is_directory(source / "library"))
        return source.string();
#endif
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (fs::is_directory(dir / "assets" / "library")) return (dir / "assets").string();
            if (dir == dir.parent_path()) break;
        }
    }
    throw std::runtime_error("no assets folder found (set PUPPY_ASSETS)");
}

std::shared_ptr<rt::Library> loadLibrary(const std::string& assetsDir, bool strictClasses) {
    fs::path root(assetsDir);
    rt::LibraryOptions options;
    options.strictClasses = strictClasses;
    return rt::Library::load((root / "library").string(), (root / "art").string(), options);
}

} // namespace app
