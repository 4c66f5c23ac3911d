#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "corvane/utils/StorageInstalledGames.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/SharedObject.h"
#include "runtime/io/TempDir.h"
#include "runtime/io/WriteBehind.h"
#include "runtime/testing/Harness.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// One game of the publisher: its own runtime and private folder, the machine's shared folders.
class Game {
public:
    Game(const fs::path& machine, const std::string& name) {
        auto& roots = rt::StorageRoots::current();
        roots.setOverride(rt::StorageRoot::Private, machine / name);
        roots.setOverride(rt::StorageRoot::Documents, machine / "documents");
        roots.setOverride(rt::StorageRoot::Home, machine / "home");
    }
    std::string start(const std::string& key) { return StorageInstalledGames(key).istalledGames(); }
    std::optional<std::string> file(rt::StorageRoot root) {
        return rt::FileStream::readRecordFile(rt::File(root, "corvaneinstalledList/installedGames.str"));
    }
    std::string record() {
        auto list = rt::SharedObject::getLocal("corvaneinstalledList")->get("list");
        return list ? list->get<std::string>() : "";
    }
    rt::testing::Harness h;
};

TEST(InstalledGamesTest, FirstStartWritesTheOwnKeyEverywhere) {
    rt::testing::TempDir machine;
    Game game(machine.path(), "game1");
    EXPECT_EQ(game.start("key1"), "key1");
    for (auto root : {rt::StorageRoot::Private, rt::StorageRoot::Documents, rt::StorageRoot::Home})
        EXPECT_EQ(game.file(root), "key1");
    EXPECT_EQ(game.record(), "key1");
    EXPECT_TRUE(fs::exists(machine.path() / "documents/corvaneinstalledList/support.tss"));
}

// At start the probe of the documents folder is answered at once and the list's copies are
// written behind the frames: a slow disk holds up none of it.
TEST(InstalledGamesTest, StartingOnASlowDiskWaitsForNoWrite) {
    rt::testing::TempDir machine;
    Game game(machine.path(), "game1");
    const fs::path copies[] = {machine.path() / "game1", machine.path() / "documents", machine.path() / "home"};
    {
        rt::ScopedWriteFault slowDisk(rt::WriteFault::Stall);
        EXPECT_EQ(game.start("key1"), "key1");
        for (const auto& root : copies)
            EXPECT_FALSE(fs::exists(root / "corvaneinstalledList/installedGames.str")) << root << ": waited for the disk";
        EXPECT_EQ(game.file(rt::StorageRoot::Documents), "key1");
        EXPECT_TRUE(fs::exists(machine.path() / "documents/corvaneinstalledList/support.tss"));
    }
    rt::WriteBehind::process().finish();
    for (const auto& root : copies) EXPECT_TRUE(fs::exists(root / "corvaneinstalledList/installedGames.str")) << root;
}

TEST(InstalledGamesTest, StoredListLoadsReversedWithoutShortParts) {
    rt::testing::TempDir machine;
    Game game(machine.path(), "game1");
    rt::FileStream::writeRecordFile(rt::File(rt::StorageRoot::Private, "corvaneinstalledList/installedGames.str"),
                                    "abc,de,fgh");
    EXPECT_EQ(game.start("fgh"), "fgh,abc"); // its key is there: nothing added, nothing saved
    EXPECT_EQ(game.file(rt::StorageRoot::Private), "abc,de,fgh");
    EXPECT_EQ(game.start("key9"), "fgh,abc,key9");
    EXPECT_EQ(game.file(rt::StorageRoot::Private), "fgh,abc,key9");
}

TEST(InstalledGamesTest, TwoGamesShareTheDocumentsFile) {
    rt::testing::TempDir machine;
    Game first(machine.path(), "game1");
    EXPECT_EQ(first.start("key1"), "key1");
    Game second(machine.path(), "game2");
    EXPECT_EQ(second.start("key2"), "key1,key2");
    Game firstAgain(machine.path(), "game1");
    // Own private file, documents, home, then the record; each read last part first.
    EXPECT_EQ(firstAgain.start("key1"), "key1,key2");
}

TEST(InstalledGamesTest, WithoutWritableDocumentsEachGameKnowsOnlyItself) {
    rt::testing::TempDir machine;
    fs::create_directories(machine.path() / "home/corvaneinstalledList");
    // The documents "folder" is a plain file: nothing can be created in it.
    std::ofstream(machine.path() / "documents") << "not a folder";
    Game first(machine.path(), "game1");
    EXPECT_EQ(first.start("key1"), "key1");
    Game second(machine.path(), "game2");
    StorageInstalledGames store("key2");
    EXPECT_FALSE(store.externalWrite());
    EXPECT_EQ(store.istalledGames(), "key2");
    EXPECT_EQ(second.file(rt::StorageRoot::Home), std::nullopt); // shared copies only after a probe
    EXPECT_EQ(second.file(rt::StorageRoot::Private), "key2");
}

TEST(InstalledGamesTest, UnreadableOrOversizedCopiesLoseNothing) {
    rt::testing::TempDir machine;
    Game game(machine.path(), "game1");
    // A truncated record in documents reads as nothing; the home copy still counts.
    rt::File(rt::StorageRoot::Documents, "corvaneinstalledList/installedGames.str").write(std::string("\x00\x40" "ab", 4));
    rt::FileStream::writeRecordFile(rt::File(rt::StorageRoot::Home, "corvaneinstalledList/installedGames.str"),
                                    "homekey");
    EXPECT_EQ(game.start("key1"), "homekey,key1");

    // A list too long for a record: the files keep the last that fitted, memory holds it all.
    std::string many;
    for (int i = 0; i < 9000; ++i) many += (many.empty() ? "" : ",") + std::string("k") + std::to_string(100000 + i);
    rt::SharedObject::getLocal("corvaneinstalledList")->set("list", many);
    StorageInstalledGames store("key2");
    EXPECT_EQ(store.games().size(), 9003u);
    EXPECT_EQ(game.file(rt::StorageRoot::Private), "homekey,key1");
}

} // namespace
} // namespace corvane
