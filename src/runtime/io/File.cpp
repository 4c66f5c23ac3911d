/*
 * Gives file operations on paths below the storage roots, taking account of writes that are still
 * queued in WriteBehind. Queries ask the queue first and the disk second, so a queued file already
 * counts as there. Operations that replace or remove something first make the queued writes give
 * way. File system errors come back as false, an empty optional or a shorter list, while a bad
 * relative path throws.
 */
#include "runtime/io/File.h"

#include <algorithm>

#include "runtime/core/Error.h"
#include "runtime/io/WriteBehind.h"

namespace fs = std::filesystem;

namespace rt {
namespace {

// Looks at whole path parts: "a/../b" is refused even though it would end up inside, while "a..b"
// is an ordinary name.
fs::path checkedRelative(const std::string& relative) {
    fs::path rel(relative);
    if (rel.is_absolute()) throw Error("File: absolute path where a relative one is needed: " + relative);
    for (const auto& part : rel)
        if (part == "..") throw Error("File: path leaves its folder: " + relative);
    return rel;
}

WriteBehind::Shape queuedShape(const fs::path& path) { return WriteBehind::process().shapeOf(path); }

// What comes next to `path` replaces the writes still queued there.
void giveWay(const fs::path& path) { WriteBehind::process().giveWay(path); }

} // namespace

File::File(StorageRoot root, const std::string& relative)
    : path_(StorageRoots::current().path(root) / checkedRelative(relative)) {
    // Joining an empty path adds a trailing separator, which would make the root differ from the
    // same path written plainly.
    if (relative.empty()) path_ = StorageRoots::current().path(root);
}

File File::resolvePath(const std::string& relative) const {
    if (relative.empty()) return *this;
    return File(path_ / checkedRelative(relative));
}

bool File::exists() const {
    if (queuedShape(path_) != WriteBehind::Shape::Unknown) return true;
    std::error_code ec;
    return fs::exists(path_, ec);
}

bool File::isDirectory() const {
    if (const auto shape = queuedShape(path_); shape != WriteBehind::Shape::Unknown) return shape == WriteBehind::Shape::Folder;
    std::error_code ec;
    return fs::is_directory(path_, ec);
}

std::optional<std::uintmax_t> File::size() const {
    // The queued bytes are newer than what the disk holds, so their length counts.
    if (auto bytes = WriteBehind::process().pendingBytes(path_)) return bytes->size();
    std::error_code ec;
    auto s = fs::file_size(path_, ec);
    if (ec) return std::nullopt;
    return s;
}

bool File::createDirectory() const {
    std::error_code ec;
    fs::create_directories(path_, ec);
    // create_directories() returns false for a folder that was already there, so the disk is asked
    // for the outcome.
    return fs::is_directory(path_, ec);
}

std::vector<File> File::getDirectoryListing() const {
    WriteBehind::process().finish(path_); // a listing shows the files queued there
    std::vector<File> out;
    std::error_code ec;
    // The increment with ec does not throw; an error ends the loop and keeps the entries found so
    // far.
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        // Temporary files of writes under way are not entries.
        auto n = it->path().filename().string();
        // Both marks are needed: ".a.tmp1" is left out, "a.tmp" and ".a" are listed.
        if (n.size() > 1 && n[0] == '.' && n.find(".tmp") != std::string::npos) continue;
        out.emplace_back(it->path());
    }
    // The directory iterator promises no order.
    std::sort(out.begin(), out.end(), [](const File& a, const File& b) { return a.path_ < b.path_; });
    return out;
}

bool File::deleteFile() const {
    // Asked before giveWay() changes the queue: deleting a file that was only queued is a success
    // too, though the disk has nothing to remove.
    const bool queued = queuedShape(path_) == WriteBehind::Shape::File;
    giveWay(path_);
    std::error_code ec;
    // fs::remove() would also take an empty folder, which is left to deleteDirectory().
    if (fs::is_directory(path_, ec)) return false;
    return fs::remove(path_, ec) || queued;
}

bool File::deleteDirectory(bool deleteContents) const {
    giveWay(path_);
    std::error_code ec;
    if (!fs::is_directory(path_, ec)) return false;
    // On an error remove_all() returns the largest count, which is above 0, so ec has to be
    // checked as well.
    if (deleteContents) return fs::remove_all(path_, ec) > 0 && !ec;
    // Fails on a folder that still has entries.
    return fs::remove(path_, ec);
}

std::optional<std::string> File::read() const {
    if (auto bytes = WriteBehind::process().pendingBytes(path_)) return bytes;
    return readWholeFile(path_);
}

bool File::write(std::string_view bytes) const {
    // An older write still queued could otherwise land after this one and replace the new bytes.
    giveWay(path_);
    return writeFileAtomically(path_, bytes);
}

bool File::writeUnsynced(std::string_view bytes) const {
    giveWay(path_);
    return writeFileAtomically(path_, bytes, Sync::Unsynced);
}

} // namespace rt
