/*
 * Pins down the contract of the background writer: a flush returns before the disk has the data,
 * while reads through `File`, `FileStream` and `SharedObject` already see it. The tests compare
 * two views of one file, `onDisk` for what has really been written and `File` for what the program
 * is told. `ScopedWriteFault` stalls or fails the writer for the length of a block, and `finish()`
 * waits for the queue to drain. Deactivating the application and ending a runtime must drain it
 * too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/core/Application.h"
#include "runtime/io/File.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/SharedObject.h"
#include "runtime/io/TempDir.h"
#include "runtime/io/WriteBehind.h"
#include "runtime/testing/Harness.h"

namespace rt {
namespace {

// What is on the disk itself, past the writer's queue.
std::optional<std::string> onDisk(const File& file) { return readWholeFile(file.path()); }

// Repeats the path under which `SharedObject` keeps a record, so that a test can look at the file
// behind it. It needs a current runtime for the private root.
File recordFile(const std::string& name) { return File(StorageRoot::Private, "sharedobjects/" + name + ".json"); }

// `getLocal` returns the same object for a repeated name, so a second call changes the record
// already in memory and queues its new content.
void save(const std::string& name, int n) {
    auto record = SharedObject::getLocal(name);
    record->set("n", n);
    record->flush();
}

class WriteBehindTest : public ::testing::Test {
protected:
    void SetUp() override { dir.useForStorage(); }
    testing::TempDir dir;
    testing::Harness h;
};

TEST_F(WriteBehindTest, AFlushDoesNotWaitForTheDiskAndReadsSeeWhatIsQueued) {
    {
        // While this is in scope the writer makes no progress, which makes the "not yet on disk"
        // checks certain instead of a race.
        ScopedWriteFault slowDisk(WriteFault::Stall);
        save("rating", 1);
        save("rating", 2); // replaces the write still queued
        const File file = recordFile("rating");
        EXPECT_FALSE(onDisk(file)) << "the flush waited for the disk";
        EXPECT_EQ(file.read(), R"({"n":2})");
        EXPECT_TRUE(file.exists());
        // The queued text `{"n":2}` is 7 bytes long; there is no file yet from which a size could
        // be taken.
        EXPECT_EQ(file.size(), 7u);
        EXPECT_FALSE(file.isDirectory());
        EXPECT_EQ(SharedObject("rating").get("n"), 2) << "a fresh copy of the record reads the queued bytes";
    }
    // Stands outside the block because the queued content can't reach the disk until the stall is
    // lifted.
    WriteBehind::process().finish();
    EXPECT_EQ(onDisk(recordFile("rating")), R"({"n":2})") << "the latest content, written last";
}

// Record files go behind the frames as key/value records do; a probe is answered at once and
// makes no sync (a failing sync does not fail it).
TEST_F(WriteBehindTest, ARecordFileDoesNotWaitForTheDiskAndAProbeMakesNoSync) {
    const File list(StorageRoot::Private, "shared/list.str");
    {
        ScopedWriteFault slowDisk(WriteFault::Stall);
        EXPECT_TRUE(FileStream::writeRecordFile(list, "key1"));
        EXPECT_FALSE(onDisk(list)) << "the record file waited for the disk";
        EXPECT_EQ(FileStream::readRecordFile(list), "key1");
    }
    WriteBehind::process().finish();
    EXPECT_EQ(FileStream::readRecordFile(File(list.path())), "key1");
    EXPECT_TRUE(onDisk(list));

    ScopedWriteFault noSync(WriteFault::Sync);
    const File probe(StorageRoot::Private, "shared/support.tss");
    // Goes straight to the disk: the content is checked next without a `finish()` in between.
    EXPECT_TRUE(probe.writeUnsynced(""));
    EXPECT_EQ(onDisk(probe), "");
    EXPECT_FALSE(probe.write("")) << "a crash-safe write syncs";
}

// A delete has to cancel the queued write as well as remove the file, or the writer would bring
// the record back later. Both ways of deleting are covered, `clear()` on the record and
// `deleteFile()` on its path.
TEST_F(WriteBehindTest, ADeleteWinsOverTheWriteQueuedBeforeIt) {
    {
        ScopedWriteFault slowDisk(WriteFault::Stall);
        save("first", 1); // under way, held by the slow disk
        // These two wait behind "first", which occupies the writer, so the deletes below meet
        // writes that have not started.
        save("cleared", 1);
        save("gone", 1);
        SharedObject::getLocal("cleared")->clear();
        EXPECT_TRUE(File(StorageRoot::Private, "sharedobjects/gone.json").deleteFile());
        EXPECT_FALSE(recordFile("cleared").exists());
        EXPECT_FALSE(recordFile("gone").read());
    }
    WriteBehind::process().finish();
    EXPECT_TRUE(onDisk(recordFile("first")));
    EXPECT_FALSE(recordFile("cleared").exists());
    EXPECT_FALSE(recordFile("gone").exists());
    EXPECT_EQ(recordFile("first").parent().getDirectoryListing().size(), 1u);
}

TEST_F(WriteBehindTest, EverythingQueuedIsOnDiskWhenTheAppIsDeactivatedAndWhenTheRuntimeEnds) {
    // Twenty saves go to five names, so each name is saved four times and the last one must win:
    // "deactivated2" gets 2, 7, 12 and then 17, which is 15 + 2.
    for (int n = 0; n < 20; ++n) save("deactivated" + std::to_string(n % 5), n);
    // No `finish()` follows: deactivation itself has to return with the queue written, since the
    // system may end an app in the background.
    h.runtime().application().deactivate();
    for (int k = 0; k < 5; ++k) EXPECT_EQ(onDisk(recordFile("deactivated" + std::to_string(k))), "{\"n\":" + std::to_string(15 + k) + "}");

    {
        testing::Harness next;
        dir.useForStorage();
        for (int n = 0; n < 20; ++n) save("ended" + std::to_string(n % 5), n);
        SharedObject::getLocal("unflushed")->set("n", 1); // saved as the runtime's records go
    }
    // Both runtimes use the same folder, so the paths still lead to the ended runtime's records.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(onDisk(recordFile("ended" + std::to_string(k))), "{\"n\":" + std::to_string(15 + k) + "}");
    EXPECT_EQ(onDisk(recordFile("unflushed")), R"({"n":1})");
}

TEST_F(WriteBehindTest, AFailedWriteIsLoggedOnTheFramesThreadAndKeepsTheOldFile) {
    save("kept", 1);
    // Gets the first version onto the disk before the fault begins; otherwise there would be no
    // old file to keep.
    WriteBehind::process().finish();
    {
        ScopedWriteFault full(WriteFault::Rename);
        save("kept", 2);
        WriteBehind::process().finish();
    }
    // The failure happens on the writer's thread and is reported to the log at the next frame.
    h.tick();
    EXPECT_TRUE(h.logContains("SharedObject: flush failed: kept"));
    EXPECT_EQ(onDisk(recordFile("kept")), R"({"n":1})");
}

TEST_F(WriteBehindTest, AForkedChildEndsWithoutWaitingForTheWritersThread) {
    save("parent", 1); // the writer's thread runs, in the parent only
    WriteBehind::process().finish(); // idle: the child's copy of the heap holds nothing of a write
    // The death test forks, and a fork copies only the calling thread. Exit handlers in the child
    // that waited for the writer would wait for a thread that isn't there.
    EXPECT_EXIT(std::exit(3), ::testing::ExitedWithCode(3), "");
    save("parent", 2);
    WriteBehind::process().finish();
    EXPECT_EQ(onDisk(recordFile("parent")), R"({"n":2})") << "the parent's writer goes on";
}

} // namespace
} // namespace rt
