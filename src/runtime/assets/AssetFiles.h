#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace rt {

// Files shipped in the current runtime's assets folder (the product's; none when it has none).
std::filesystem::path assetsDirectory();
// A file by its path inside that folder; nothing when it is missing, unreadable or the path
// would leave the folder.
std::optional<std::string> readAssetFile(const std::string& relative);

} // namespace rt
