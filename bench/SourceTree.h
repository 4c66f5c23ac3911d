#pragma once
// The benchmarks run on the source tree's files, with the product the program would give.
#include <unistd.h>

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

// A private storage folder of the benchmark's own, gone when it ends: a benchmark never reads or
// writes the player's records.
class PrivateDir {
public:
    PrivateDir() : path_(std::filesystem::temp_directory_path() / ("puppy-bench." + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
        setenv("PUPPY_PRIVATE_DIR", path_.c_str(), 1);
    }
    ~PrivateDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PrivateDir(const PrivateDir&) = delete;
    PrivateDir& operator=(const PrivateDir&) = delete;

private:
    std::filesystem::path path_;
};

} // namespace bench
