#include "runtime/assets/AssetFiles.h"

#include <cstdlib>

#include "runtime/io/Storage.h"

namespace rt {

std::filesystem::path assetsDirectory() {
    if (const char* env = std::getenv("PUPPY_ASSETS"); env && *env) return env;
    return std::filesystem::path(PUPPY_SOURCE_DIR) / "assets";
}

std::optional<std::string> readAssetFile(const std::string& relative) {
    std::filesystem::path rel(relative);
    if (rel.is_absolute() || rel.empty()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    return readWholeFile(assetsDirectory() / rel);
}

} // namespace rt
