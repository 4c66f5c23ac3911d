/*
 * Reads files from the runtime's assets folder by relative path.
 */
#include "runtime/assets/AssetFiles.h"

#include "runtime/core/Runtime.h"
#include "runtime/io/Storage.h"

namespace rt {

std::filesystem::path assetsDirectory() { return Runtime::current().product().assetsDir; }

std::optional<std::string> readAssetFile(const std::string& relative) {
    std::filesystem::path rel(relative);
    const auto root = assetsDirectory();
    if (root.empty() || rel.is_absolute() || rel.empty()) return std::nullopt;
    // Refused wherever it stands, so even "a/../b", which would stay inside the folder, gives
    // nothing.
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    return readWholeFile(root / rel);
}

} // namespace rt
