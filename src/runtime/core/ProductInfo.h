#pragma once
#include <filesystem>
#include <string>

namespace rt {

// What the runtime knows of the product it runs: given by the game at start, never guessed.
// Empty paths mean "none": no settings file, no sounds, no descriptor, the system's fonts.
struct ProductInfo {
    std::string name;          // short, for messages: "name: what went wrong"
    std::string storageFolder; // the private folder's name under the user's data folder
    std::string sharedFolder;  // the folder there that the maker's products share
    std::string windowTitle;
    std::filesystem::path assetsDir;
    std::filesystem::path settingsFile;
    std::filesystem::path soundsDir;
    std::filesystem::path descriptorFile;
    std::filesystem::path fontsConfig;
};

} // namespace rt
