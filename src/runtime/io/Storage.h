#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace rt {

class Runtime;

// The three places the application may keep files.
enum class StorageRoot { Private, Documents, Home };

// Where each root lives. Precedence: set by code > environment (PUPPY_PRIVATE_DIR,
// PUPPY_DOCUMENTS_DIR, PUPPY_HOME_DIR) > settings > the platform default, under the user's data
// folder ($XDG_DATA_HOME, else ~/.local/share): <storage folder> for the private root, and one
// <shared folder> for both shared roots, the place the maker's other products use too. Nothing
// goes into the home folder or ~/Documents themselves. One per runtime, named by its product.
class StorageRoots {
public:
    static StorageRoots& current(); // throws rt::Error when there is no runtime

    // Without a folder name a root has no default: path() throws rt::Error for it.
    explicit StorageRoots(std::string storageFolder = {}, std::string sharedFolder = {})
        : storageFolder_(std::move(storageFolder)), sharedFolder_(std::move(sharedFolder)) {}

    std::filesystem::path path(StorageRoot root) const;
    // Earlier versions kept the shared roots in ~/Documents and the home folder themselves. When
    // `root` is at its default, moves `folder` from that old place into it, entry by entry: what
    // is there already stays, an identical old copy is dropped, a differing one is left where it
    // was. Returns the number of entries moved; 0 when there is nothing to take over.
    int takeOverOldPlace(StorageRoot root, const std::string& folder) const;
    void setOverride(StorageRoot root, std::filesystem::path dir);  // code: tests, app flags
    void setConfigured(StorageRoot root, std::filesystem::path dir); // from the settings
    void clearOverrides();

private:
    bool atDefault(StorageRoot root) const;

    std::string storageFolder_;
    std::string sharedFolder_;
    std::optional<std::filesystem::path> override_[3];
    std::optional<std::filesystem::path> configured_[3];
};

// Whole-file writes that never leave half a file: the bytes go to a temporary file in the same
// folder, are flushed to disk and renamed over the target. Returns false (the old file intact)
// on any failure; creates missing parent folders. Unsynced, the same without waiting for the disk:
// for a marker a crash may lose.
enum class Sync { Durable, Unsynced };
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, Sync sync = Sync::Durable);
// The whole file, or nullopt when it is missing or unreadable.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

// Failure injection for tests of the crash-safe write. Stall is a slow disk: a write waits before
// it syncs until the fault is changed (at most ten seconds), then goes on.
enum class WriteFault { None, Write, Sync, Rename, Stall };
void injectWriteFault(WriteFault fault); // applies to every write until reset with None

// The fault for its lifetime, then none again, however the test ends.
class ScopedWriteFault {
public:
    explicit ScopedWriteFault(WriteFault fault) { injectWriteFault(fault); }
    ~ScopedWriteFault() { injectWriteFault(WriteFault::None); }
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};

} // namespace rt
