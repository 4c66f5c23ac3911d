#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/io/Storage.h"

namespace rt {

// A path in one of the storage roots (or an absolute one). Every operation reports failure by
// its result, never by throwing: a missing or unreadable file is simply "no value".
class File {
public:
    File() = default;
    explicit File(std::filesystem::path absolute) : path_(std::move(absolute)) {}
    // `relative` resolved against the root as configured now; a path that would leave the root
    // ("..", absolute) throws rt::Error.
    File(StorageRoot root, const std::string& relative);

    static File applicationStorageDirectory() { return File(StorageRoot::Private, ""); }
    static File documentsDirectory() { return File(StorageRoot::Documents, ""); }
    static File userDirectory() { return File(StorageRoot::Home, ""); }

    // A path below this one; ".." or an absolute path throws rt::Error.
    File resolvePath(const std::string& relative) const;
    File parent() const { return File(path_.parent_path()); }

    const std::filesystem::path& path() const { return path_; }
    std::string nativePath() const { return path_.string(); }
    std::string name() const { return path_.filename().string(); }

    bool exists() const;
    bool isDirectory() const;
    std::optional<std::uintmax_t> size() const;
    // Creates the folder and its parents; true when it exists afterwards.
    bool createDirectory() const;
    // The entries of a folder sorted by name; empty when it is not one.
    std::vector<File> getDirectoryListing() const;
    bool deleteFile() const;
    bool deleteDirectory(bool deleteContents = false) const;

    // What is on disk, or the bytes of a write the writer behind the frames has yet to make
    // (rt::WriteBehind); deletes and writes here give way to such writes.
    std::optional<std::string> read() const;
    // Crash-safe whole-file write (temporary file, fsync, rename), made now.
    bool write(std::string_view bytes) const;
    // The same, made now but without waiting for the disk: for a marker a crash may lose, such as
    // the probe whether a folder takes files.
    bool writeUnsynced(std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

} // namespace rt
