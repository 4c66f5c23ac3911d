/*
 * Brings the more-games cache and the installed-games list from the old shared places into the
 * current storage roots, and logs a failure instead of passing it on.
 */
#include "corvane/utils/SharedFolders.h"

#include <exception>
#include <string>

#include "corvane/moregames/MoreGamesCache.h"
#include "corvane/utils/StorageInstalledGames.h"
#include "runtime/core/Log.h"
#include "runtime/io/Storage.h"

namespace corvane {

void SharedFolders::takeOverOldPlaces() {
    try {
        // One try covers the calls, so a throw from one skips those after it.
        const auto& roots = rt::StorageRoots::current();
        roots.takeOverOldPlace(rt::StorageRoot::Documents, MoreGamesCache::DIRECTORY);
        roots.takeOverOldPlace(rt::StorageRoot::Documents, StorageInstalledGames::DIRECTORY);
        roots.takeOverOldPlace(rt::StorageRoot::Home, StorageInstalledGames::DIRECTORY);
    } catch (const std::exception& e) {
        rt::warn(std::string("corvane: old shared records not taken over: ") + e.what());
    }
}

} // namespace corvane
