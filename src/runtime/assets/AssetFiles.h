#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace rt {

// Files shipped in the assets folder ($PUPPY_ASSETS, else the source tree's assets/).
std::filesystem::path assetsDirectory();
// A file by its path inside that folder; nothing when it is missing, unreadable or the path
// would leave the folder.
std::optional<std::string> readAssetFile(const std::string& relative);

} // namespace rt
