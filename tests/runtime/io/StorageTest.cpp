/*
 * Exercises the storage layer from root folders up to key/value records, using real files in a
 * temporary folder. Most cases share a fixture that gives the current runtime its three roots
 * inside that folder, so paths resolve there and nothing touches the user's own data. Record files
 * and flushed key/value records go through a process-wide background writer. A check that depends
 * on the disk itself therefore first calls `WriteBehind::process().finish()`, and then `h.tick()`
 * where it expects a log line about a failure.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "runtime/core/Error.h"
#include "runtime/io/File.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/SharedObject.h"
#include "runtime/io/TempDir.h"
#include "runtime/io/WriteBehind.h"
#include "runtime/testing/Harness.h"
#include "support/ScopedEnv.h"

namespace rt {
namespace {

class StorageTest : public ::testing::Test {
protected:
    // The roots belong to the current runtime, which exists only once `h` is constructed, so this
    // can't move into an initialiser of `dir`. Members are destroyed in reverse order: the runtime
    // in `h` ends first and can still save into the folder before `dir` removes it.
    void SetUp() override { dir.useForStorage(); }
    testing::TempDir dir;
    testing::Harness h;
};

using testsupport::ScopedEnv;

// Needs no fixture, because the roots are built directly and no runtime is asked for them. The
// scoped variables stay in force until the end of the test, so each later block builds on the
// environment left by the ones above it.
TEST(StorageRootsTest, CodeBeatsEnvironmentBeatsSettingsBeatsDefault) {
    StorageRoots roots("salon");
    ScopedEnv documents("PUPPY_DOCUMENTS_DIR", "/env/docs");
    roots.setConfigured(StorageRoot::Documents, "/settings/docs");
    EXPECT_EQ(roots.path(StorageRoot::Documents), "/env/docs");
    roots.setOverride(StorageRoot::Documents, "/code/docs");
    EXPECT_EQ(roots.path(StorageRoot::Documents), "/code/docs");

    ScopedEnv noPrivate("PUPPY_PRIVATE_DIR", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    // With no override, variable or setting for the private root, the path is the data home
    // followed by the folder name given to the constructor.
    EXPECT_EQ(roots.path(StorageRoot::Private), "/xdg/salon");
    EXPECT_THROW(StorageRoots().path(StorageRoot::Private), Error) << "no folder name, no guess";
    // Both shared roots are one folder beside the private one, never the home folder itself.
    ScopedEnv noDocuments("PUPPY_DOCUMENTS_DIR", nullptr), noHome("PUPPY_HOME_DIR", nullptr);
    StorageRoots shared("salon", "maker");
    EXPECT_EQ(shared.path(StorageRoot::Documents), "/xdg/maker");
    EXPECT_EQ(shared.path(StorageRoot::Home), "/xdg/maker");
    EXPECT_THROW(roots.path(StorageRoot::Home), Error) << "no shared folder name, no guess";
    // Without XDG_DATA_HOME the data home falls back to `.local/share` under HOME.
    ScopedEnv noXdg("XDG_DATA_HOME", nullptr), home("HOME", "/home/player");
    EXPECT_EQ(shared.path(StorageRoot::Home), "/home/player/.local/share/maker");
    roots.setConfigured(StorageRoot::Private, "/settings/private");
    EXPECT_EQ(roots.path(StorageRoot::Private), "/settings/private");
}

TEST_F(StorageTest, FilesAndFoldersInTheRoots) {
    File folder = File::documentsDirectory().resolvePath("corvanemoreApps/12_34");
    EXPECT_EQ(folder.path(), dir.path() / "documents" / "corvanemoreApps" / "12_34");
    EXPECT_FALSE(folder.exists());
    // The parent `corvanemoreApps` does not exist yet either, so this has to create more than one
    // level.
    ASSERT_TRUE(folder.createDirectory());
    EXPECT_TRUE(folder.isDirectory());

    File info = folder.resolvePath("info.jsn");
    EXPECT_FALSE(info.read());
    ASSERT_TRUE(info.write("{}"));
    EXPECT_EQ(info.read(), "{}");
    EXPECT_EQ(info.size(), 2u);

    auto listing = folder.parent().getDirectoryListing();
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0].name(), "12_34");

    EXPECT_FALSE(folder.deleteDirectory());          // not empty
    EXPECT_TRUE(folder.deleteDirectory(true));
    EXPECT_FALSE(info.exists());
    // A relative path may not climb out of its root and an absolute one may not replace it. Both
    // throw instead of returning a `File` that merely doesn't exist.
    EXPECT_THROW(File::applicationStorageDirectory().resolvePath("../escape"), Error);
    EXPECT_THROW(File(StorageRoot::Home, "/etc/passwd"), Error);
}

TEST_F(StorageTest, RecordsRoundTripUpToTheirLimit) {
    File file(StorageRoot::Private, "records.bin");
    // 65535 is the largest count that fits the two-byte prefix of a record.
    std::string longest(65535, 'x');
    // Three bytes replace three bytes, so the length stays at 65535 although the text now has one
    // character fewer.
    longest.replace(0, 3, "\xC3\xA9z"); // multi-byte UTF-8 counts in bytes
    {
        FileStream out;
        ASSERT_TRUE(out.open(file, FileMode::Write));
        out.writeUTF("");
        out.writeUTF("h\xC3\xA9llo \xE4\xB8\x96");
        out.writeUTF(longest);
        // The explicit length is needed because the data starts with a zero byte, which would
        // otherwise end the string at once. `writeBytes` adds no count, so the reader must know to
        // ask for 3.
        out.writeBytes(std::string("\x00\x01\xFF", 3));
        ASSERT_TRUE(out.close());
    }
    auto bytes = file.read();
    ASSERT_TRUE(bytes);
    // The empty record is just the count 00 00. The next count is 00 0A, since the second text
    // takes 1 + 2 + 3 + 1 + 3 = 10 bytes.
    EXPECT_EQ(bytes->substr(0, 4), std::string("\x00\x00\x00\x0A", 4)) << "big-endian byte counts";
    EXPECT_EQ(bytes->size(), 2 + 2 + 10 + 2 + 65535 + 3);

    FileStream in;
    ASSERT_TRUE(in.open(file, FileMode::Read));
    EXPECT_EQ(in.readUTF(), "");
    EXPECT_EQ(in.readUTF(), "h\xC3\xA9llo \xE4\xB8\x96");
    EXPECT_EQ(in.readUTF(), longest);
    EXPECT_EQ(in.readBytes(3), std::string("\x00\x01\xFF", 3));
    EXPECT_EQ(in.bytesAvailable(), 0u);
    // At the end of the file a read gives no value, which stays distinct from the empty string
    // read first.
    EXPECT_FALSE(in.readUTF());
}

TEST_F(StorageTest, RecordOverTheLimitIsRefusedAndWritesNothing) {
    File file(StorageRoot::Private, "big.str");
    ASSERT_TRUE(FileStream::writeRecordFile(file, "old"));
    // One byte over the limit. The refusal must come before the existing file is touched, so the
    // old record is still readable below.
    EXPECT_THROW(FileStream::writeRecordFile(file, std::string(65536, 'y')), Error);
    EXPECT_EQ(FileStream::readRecordFile(file), "old");

    FileStream out;
    out.open(file, FileMode::Append);
    EXPECT_THROW(out.writeUTF(std::string(65536, 'y')), Error);
    // Appending starts at the end of the old record: 2 count bytes plus the 3 of "old". A count
    // written before the length check would show up here as 7.
    EXPECT_EQ(out.position(), 5u) << "nothing of the refused record was written";
    out.close();
    EXPECT_EQ(file.read()->size(), 5u);
}

TEST_F(StorageTest, BadFilesReadAsNoValue) {
    // Each entry breaks one rule. The count 00 10 promises 16 bytes where 3 follow; C3 needs a
    // continuation byte and 28 is none; C0 AF spells a slash in two bytes instead of one; and the
    // count 1 cuts E4 off from the two bytes it needs. The literal before "abc" is split because
    // the hex escape would otherwise swallow those letters.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"one byte", std::string("\x00", 1)},
        {"count beyond the end", std::string("\x00\x10" "abc", 5)},
        {"invalid UTF-8", std::string("\x00\x02\xC3\x28", 4)},
        {"overlong encoding", std::string("\x00\x02\xC0\xAF", 4)},
        {"cut multi-byte", std::string("\x00\x01\xE4", 3)},
    };
    for (const auto& c : cases) {
        File f(StorageRoot::Private, "bad.str");
        ASSERT_TRUE(f.write(c.bytes));
        EXPECT_FALSE(FileStream::readRecordFile(f)) << c.name;
    }
    EXPECT_FALSE(FileStream::readRecordFile(File(StorageRoot::Private, "missing.str")));
    FileStream s;
    EXPECT_FALSE(s.open(File(StorageRoot::Private, "missing.str"), FileMode::Read));
    // An empty name resolves to the root folder itself, which exists by now because the loop wrote
    // into it.
    EXPECT_FALSE(FileStream::readRecordFile(File(StorageRoot::Private, ""))) << "a folder is no file";
}

TEST_F(StorageTest, AFailedWriteLeavesTheOldFileWhole) {
    File file(StorageRoot::Private, "agree.ptx");
    ASSERT_TRUE(FileStream::writeRecordFile(file, "the old text"));
    WriteBehind::process().finish(); // else the faulty write replaces it in the queue
    // The three faults hit successive steps of a replacement: filling the new file, syncing it and
    // renaming it over the old one. Until the rename succeeds, the old content must stay in place.
    for (WriteFault fault : {WriteFault::Write, WriteFault::Sync, WriteFault::Rename}) {
        {
            ScopedWriteFault faulty(fault);
            // The result is not checked, because the write is merely queued here and its failure
            // comes to light later.
            FileStream::writeRecordFile(file, std::string(5000, 'n'));
            // Must run while the fault is still in force. After the scope the queued write would
            // succeed and replace the old text.
            WriteBehind::process().finish();
        }
        h.tick();
        EXPECT_TRUE(h.logContains("FileStream: write failed in " + file.parent().name()));
        EXPECT_EQ(FileStream::readRecordFile(file), "the old text");
        EXPECT_EQ(file.parent().getDirectoryListing().size(), 1u);
        // Looks at the folder without going through `File`, so a leftover would be counted even if
        // the listing above passed over it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent().path()), {}), 1)
            << "no temporary file is left behind";
    }
}

TEST_F(StorageTest, KeyValueRecordsSurviveANewRuntime) {
    {
        testing::Harness first;
        // Roots are held per runtime, so the new one has to be pointed at the folder again before
        // its first record is opened.
        dir.useForStorage();
        auto so = SharedObject::getLocal("Corvane_data");
        EXPECT_EQ(so, SharedObject::getLocal("Corvane_data")) << "one object per name in a runtime";
        so->set("udid", "abc");
        so->set("n", 3);
        ASSERT_TRUE(so->flush());
        SharedObject::getLocal("localization")->set("loc", "DE"); // saved when the runtime ends
    }
    testing::Harness next;
    dir.useForStorage();
    // The first runtime's objects are gone, so these values can only come from the files it left.
    auto so = SharedObject::getLocal("Corvane_data");
    EXPECT_EQ(so->get("udid"), "abc");
    EXPECT_EQ(so->get("n"), 3);
    EXPECT_FALSE(so->get("missing"));
    EXPECT_EQ(SharedObject::getLocal("localization")->get("loc"), "DE");
    so->clear();
    EXPECT_FALSE(so->has("udid"));
    EXPECT_FALSE(File(StorageRoot::Private, "sharedobjects/Corvane_data.json").exists());
}

TEST_F(StorageTest, CorruptKeyValueRecordsReadAsEmpty) {
    // Nested too deeply to write back or copy without overflowing the stack: corrupt as well.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The slash in the record's name is written as %2F, which keeps the file directly in
    // `sharedobjects` instead of in a subfolder.
    for (std::string junk : {std::string("{\"a\":"), std::string("[1,2]"), std::string("\xFF\xFE", 2), deep}) {
        ASSERT_TRUE(File(StorageRoot::Private, "sharedobjects/weird%2Fname.json").write(junk));
        // Built directly rather than through `getLocal`, which would hand back the same object on
        // each pass and not read the new junk.
        SharedObject so("weird/name");
        EXPECT_TRUE(so.data().empty());
        so.set("k", "v");
        // A corrupt file must not block its own replacement: the record starts empty and can be
        // saved again.
        EXPECT_TRUE(so.flush());
    }
}

} // namespace
} // namespace rt
