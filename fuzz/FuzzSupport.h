#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/io/Storage.h"
#include "runtime/testing/Harness.h"

namespace fuzz {

inline std::string bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// One headless runtime for the whole run, with its storage in a fresh temporary folder and its
// log kept quiet (a fuzz run traces millions of rejected inputs).
class World {
public:
    static World& get() {
        static World world;
        return world;
    }
    rt::Runtime& runtime() { return harness_.runtime(); }
    const std::filesystem::path& dir() const { return dir_; }
    void forgetLog() { harness_.clearLog(); }

private:
    World() {
        std::string pattern = (std::filesystem::temp_directory_path() / "puppy-fuzz-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        auto& roots = rt::StorageRoots::current();
        roots.setOverride(rt::StorageRoot::Private, dir_ / "private");
        roots.setOverride(rt::StorageRoot::Documents, dir_ / "documents");
        roots.setOverride(rt::StorageRoot::Home, dir_ / "home");
    }
    rt::testing::Harness harness_;
    std::filesystem::path dir_;
};

} // namespace fuzz
