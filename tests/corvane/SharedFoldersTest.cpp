/*
 * Checks, on real files in a temporary folder, how records kept in the user's own folders are
 * moved to the publisher's shared data folder, and when they stay put. The fixture redirects the
 * home and data locations and lays out the old files. Each test adds its own variations first,
 * then builds the harness, calls takeOverOldPlaces() and compares the old and new places.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "corvane/utils/SharedFolders.h"
#include "corvane/utils/StorageInstalledGames.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/TempDir.h"
#include "runtime/testing/Harness.h"
#include "support/ScopedEnv.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;

// The tests run as a second game: its private folder is `game2`, while the old records name only
// `key1`. A `key1` in its list can thus only come from the shared records.
rt::RuntimeOptions product() {
    rt::RuntimeOptions options;
    options.product.storageFolder = "game2";
    options.product.sharedFolder = SharedFolders::NAME;
    return options;
}

// Creates the parent folders first, because ofstream does not. Binary mode keeps the record's
// length bytes as they are, and an existing file is replaced.
void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Two length bytes, high byte first, then the text: `key1` becomes 00 04 and four letters. The
// high byte is fixed at 0, so text may have at most 255 bytes. The braces matter: parentheses
// would mean zero copies of a character.
std::string recordOf(const std::string& text) { return std::string{0, static_cast<char>(text.size())} + text; }

// A machine where an earlier version kept the shared records in ~/Documents and ~, and the roots
// now default under $XDG_DATA_HOME.
class SharedFoldersTest : public ::testing::Test {
protected:
    SharedFoldersTest()
        : home_("HOME", machine.path().c_str()), data_("XDG_DATA_HOME", (machine.path() / "data").c_str()),
          private_("PUPPY_PRIVATE_DIR", nullptr), documents_("PUPPY_DOCUMENTS_DIR", nullptr),
          userDir_("PUPPY_HOME_DIR", nullptr) {
        put(oldDocs / "corvanemoreApps/list_k1.jsn", "12_34");
        put(oldDocs / "corvanemoreApps/12/34/info.jsn", "{\"id_game\":34}");
        put(oldDocs / "corvaneinstalledList/installedGames.str", recordOf("key1"));
        put(oldDocs / "corvaneinstalledList/support.tss", "");
        put(machine.path() / "corvaneinstalledList/installedGames.str", recordOf("key1"));
        put(oldDocs / "letter.txt", "the player's own file");
    }
    // Declared ahead of the paths and the environment members because their initialisers use its
    // path.
    rt::testing::TempDir machine;
    const fs::path oldDocs = machine.path() / "Documents";
    const fs::path shared = machine.path() / "data/corvane";

private:
    ScopedEnv home_, data_, private_, documents_, userDir_;
};

TEST_F(SharedFoldersTest, OldRecordsAreTakenOverOnceAndLeaveTheHomeFolder) {
    rt::testing::Harness h(product());
    SharedFolders::takeOverOldPlaces();
    EXPECT_EQ(StorageInstalledGames("key2").istalledGames(), "key1,key2") << "the first game is still known";
    EXPECT_TRUE(fs::exists(shared / "corvanemoreApps/list_k1.jsn"));
    EXPECT_TRUE(fs::exists(shared / "corvanemoreApps/12/34/info.jsn"));
    EXPECT_FALSE(fs::exists(oldDocs / "corvanemoreApps"));
    EXPECT_FALSE(fs::exists(oldDocs / "corvaneinstalledList"));
    EXPECT_FALSE(fs::exists(machine.path() / "corvaneinstalledList")) << "its copy was the same: dropped";
    EXPECT_TRUE(fs::exists(oldDocs / "letter.txt")) << "only our folders move";
    // A second attempt finds nothing left to move and reports 0.
    EXPECT_EQ(rt::StorageRoots::current().takeOverOldPlace(rt::StorageRoot::Documents, "corvanemoreApps"), 0);
}

TEST_F(SharedFoldersTest, WhatIsAlreadyThereWinsAndADifferingOldFileStays) {
    put(shared / "corvaneinstalledList/installedGames.str", recordOf("key3"));
    // This old list differs from both the shared one and the old one in Documents. The lists are
    // not merged: the shared `key3` stays as it is and both old files remain.
    put(machine.path() / "corvaneinstalledList/installedGames.str", recordOf("key1,key9"));
    rt::testing::Harness h(product());
    SharedFolders::takeOverOldPlaces();
    EXPECT_EQ(rt::FileStream::readRecordFile(rt::File(rt::StorageRoot::Documents, "corvaneinstalledList/installedGames.str")),
              "key3");
    EXPECT_TRUE(fs::exists(oldDocs / "corvaneinstalledList/installedGames.str"));
    EXPECT_TRUE(fs::exists(machine.path() / "corvaneinstalledList/installedGames.str"));
    EXPECT_TRUE(fs::exists(shared / "corvanemoreApps/list_k1.jsn")) << "the rest still moves";
}

TEST_F(SharedFoldersTest, RootsSetByTheEnvironmentTakeNothingOver) {
    // Set before the harness is built, over the null values from the fixture. Roots chosen this
    // way leave the old files alone and copy nothing to the new place.
    ScopedEnv documents("PUPPY_DOCUMENTS_DIR", (machine.path() / "elsewhere").c_str());
    ScopedEnv userDir("PUPPY_HOME_DIR", (machine.path() / "elsewhere").c_str());
    rt::testing::Harness h(product());
    SharedFolders::takeOverOldPlaces();
    EXPECT_TRUE(fs::exists(oldDocs / "corvanemoreApps/list_k1.jsn"));
    EXPECT_TRUE(fs::exists(machine.path() / "corvaneinstalledList/installedGames.str"));
    EXPECT_FALSE(fs::exists(machine.path() / "elsewhere/corvanemoreApps"));
}

} // namespace
} // namespace corvane
