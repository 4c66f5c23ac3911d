#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/core/Runtime.h"
#include "runtime/io/File.h"
#include "runtime/io/Storage.h"

namespace rt::testing {

// A fresh folder under the system's temporary directory, removed at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "puppy-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    // Writes still queued for the folder go with it.
    ~TempDir() { File(path_).deleteDirectory(true); }
    const std::filesystem::path& path() const { return path_; }

    // Points all three storage roots of the current runtime into this folder.
    void useForStorage() const {
        auto& roots = StorageRoots::current();
        roots.setOverride(StorageRoot::Private, path_ / "private");
        roots.setOverride(StorageRoot::Documents, path_ / "documents");
        roots.setOverride(StorageRoot::Home, path_ / "home");
    }

private:
    std::filesystem::path path_;
};

} // namespace rt::testing
