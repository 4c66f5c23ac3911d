/*
 * Locates the program's data and turns it into what the runtime needs. findAssetsDir() yields the
 * folder, productInfo() reads the descriptor in it and derives the other paths, and loadLibrary()
 * loads the symbols and art. The last two take the folder as an argument and do not search for it
 * themselves.
 */
#include "app/Assets.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "corvane/utils/SharedFolders.h"
#include "runtime/assets/Library.h"
#include "runtime/platform/ApplicationDescriptor.h"

namespace fs = std::filesystem;

namespace app {

std::string findAssetsDir() {
    // A variable set to nothing counts as unset, while a wrong folder throws instead of falling
    // back to the installed one.
    if (const char* env = std::getenv("PUPPY_ASSETS"); env && *env) {
        if (!fs::is_directory(env)) throw std::runtime_error(std::string("PUPPY_ASSETS is not a folder: ") + env);
        return env;
    }
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw std::runtime_error("cannot find the program's own folder (set PUPPY_ASSETS)");
    // Two steps up from the program file: /usr/bin/puppysalon gives /usr/share/puppysalon.
    const fs::path data = exe.parent_path().parent_path() / "share" / "puppysalon";
    if (!fs::is_directory(data / "library"))
        throw std::runtime_error("no assets folder at " + data.string() + " (set PUPPY_ASSETS)");
    return data.string();
}

namespace {

std::string lowercase(std::string text) {
    // The cast to unsigned char matters, since std::tolower is undefined for negative values other
    // than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

rt::ProductInfo productInfo(const fs::path& assetsFolder) {
    fs::path assetsDir = assetsFolder.lexically_normal();
    // Normalising keeps a trailing slash, which leaves the filename empty; parent_path() then
    // turns "data/assets/" into "data/assets".
    if (!assetsDir.has_filename()) assetsDir = assetsDir.parent_path(); // "assets/" names the folder too
    const fs::path descriptorFile = assetsDir / "application.xml";
    auto descriptor = rt::ApplicationDescriptor::load(descriptorFile);
    if (!descriptor || descriptor->filename.empty())
        throw std::runtime_error("application descriptor missing or malformed: " + descriptorFile.string());
    rt::ProductInfo info;
    info.name = lowercase(descriptor->filename);
    // The storage folder follows the descriptor's filename, so renaming that moves where the game
    // looks for its saved data.
    info.storageFolder = info.name;
    info.sharedFolder = corvane::SharedFolders::NAME;
    info.windowTitle = descriptor->text({"initialWindow", "title"}).value_or(descriptor->name);
    info.assetsDir = assetsDir;
    info.descriptorFile = descriptorFile;
    info.soundsDir = assetsDir / "sounds";
    info.fontsConfig = assetsDir / "fonts" / "fonts.conf";
    const char* config = std::getenv("PUPPY_CONFIG");
    info.settingsFile = config && *config ? fs::path(config) : assetsDir / "settings.json";
    return info;
}

std::shared_ptr<rt::Library> loadLibrary(const std::string& assetsDir, bool strictClasses) {
    fs::path root(assetsDir);
    rt::LibraryOptions options;
    options.strictClasses = strictClasses;
    return rt::Library::load((root / "library").string(), (root / "art").string(), options);
}

} // namespace app
