/*
 * Tests the more-games panel's data across starts: the cached game list, the records and icons on
 * disk, and the queue that downloads missing icons. A test usually prepares cache files or
 * scripted answers, builds a GameStart over the shared temporary folder, hands a server list to
 * the app and advances frames. A second GameStart over the same folder stands for the next launch
 * and sees what the first one left. Frame counts matter, since downloads are spaced out in frames.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "corvane/construct/PictureLimits.h"
#include "corvane/moregames/GameInfo.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/Storage.h"
#include "runtime/io/WriteBehind.h"
#include "corvane/moregames/PanelFixture.h"

using namespace paneltest;
using corvane::GameInfo;
using corvane::isNewVersion;

namespace {

namespace fs = std::filesystem;

class MoreGamesAppTest : public ::testing::Test {
protected:
    // Below this folder, list_<key>.jsn holds one game's list, and <campaign>/<id>/ holds info.jsn
    // and ico.ibm for an advertised game. The records carry no key in their path, which is why
    // games with different keys can share them.
    fs::path cacheDir() const { return dir.path() / "documents" / "corvanemoreApps"; }
    std::optional<std::string> record(const fs::path& file) const { return rt::FileStream::readRecordFile(rt::File(file)); }
    // An ASSERT inside a helper leaves the helper but not the test that called it, so a failed
    // write is reported and the test goes on.
    void writeRecord(const fs::path& file, const std::string& text) const {
        ASSERT_TRUE(rt::FileStream::writeRecordFile(rt::File(file), text));
    }
    // Writes the bytes as they are, without the length that a record file puts in front. Used for
    // icons and for deliberately broken records.
    void writeRaw(const fs::path& file, const std::string& bytes) const { ASSERT_TRUE(rt::File(file).write(bytes)); }
    // A cached game 1_id whose record and icon are on disk.
    void cacheGame(int id, const std::string& icon, bool iconLoaded = true) const {
        // The title "Cached n" differs from the "Game c_n" of server lists. An empty icon leaves
        // the icon file out while the record may still claim that the icon was loaded.
        GameInfo g;
        g.campaign_id = 1;
        g.id_game = id;
        g.title = "Cached " + std::to_string(id);
        g.icon_url = iconUrl(1, id);
        g.icon_loaded = iconLoaded;
        writeRecord(cacheDir() / "1" / std::to_string(id) / "info.jsn", g.toJson().dump());
        if (!icon.empty()) writeRaw(cacheDir() / "1" / std::to_string(id) / "ico.ibm", icon);
    }

    rt::testing::TempDir dir;
};

TEST(StampTest, ComparesDigitByDigitOverTheNewStamp) {
    // The first differing position decides: "18-12-31" loses to "19-01-05" at its second digit,
    // whatever follows. Positions that the older stamp lacks count as lower, so "1" beats "",
    // while the walk ends with the newer stamp, so "1" does not beat "1999". A letter does not
    // outrank a zero.
    struct Case {
        const char *newer, *older;
        bool expected;
    } cases[] = {
        {"19-01-05", "18-12-31", true}, {"18-12-31", "19-01-05", false}, {"18-12-31", "18-12-31", false},
        {"2", "1999", true},            {"1", "1999", false},            {"18-12-32", "18-12-31", true},
        {"", "1", false},               {"1", "", true},                 {"a1", "01", false},
        {"0-0-1", "0-0", true},         {"10", "9", false} /* by position, not by value */,
    };
    for (const auto& c : cases) EXPECT_EQ(isNewVersion(c.newer, c.older), c.expected) << c.newer << " vs " << c.older;
}

TEST(PairTest, OnlyDecimalIntegersNameFolders) {
    EXPECT_EQ(corvane::parsePair("12_345"), (std::pair{12, 345}));
    EXPECT_EQ(corvane::parsePair("-3_0"), (std::pair{-3, 0}));
    // Both halves become folder names, so just the plain spelling of an int passes. A leading
    // zero, a plus sign, a space, a third part or a number beyond the int range is refused, which
    // also gives each pair a single spelling.
    for (const char* bad : {"../../x_1", "1_2_3", "1_", "_1", "01_2", "1_+2", "1_99999999999", "1 _2", "12", ""})
        EXPECT_FALSE(corvane::parsePair(bad)) << bad;
}

TEST_F(MoreGamesAppTest, CacheRoundTripAcrossTwoStarts) {
    auto answer = list({game(1, 1), game(1, 2, "20-01-01", 1)});
    {
        GameStart first(dir);
        auto app = first.app();
        EXPECT_FALSE(app->hasGames()) << "no cache yet";
        first.serveIcons(answer);
        app->newGamesListFromServer(answer);
        // Enough for two icons: the first is requested at frame 30 and the second at frame 45.
        first.h.tick(60);
        EXPECT_EQ(first.iconRequests(), 2u);
        ASSERT_TRUE(app->getGameInfo(1) && app->getGameInfo(1)->icon_bmp);
    }
    // The list record holds campaign_game pairs joined by commas, in the server's order.
    EXPECT_EQ(record(cacheDir() / ("list_" + KEY_A + ".jsn")), "1_1,1_2");
    // A missing record turns into JSON null, so the checks below fail instead of the parser
    // throwing.
    auto info = nlohmann::json::parse(record(cacheDir() / "1" / "2" / "info.jsn").value_or("null"));
    EXPECT_EQ(info["featured"], 1);
    EXPECT_EQ(info["icon_loaded"], true);
    // The pixels are not part of the record; they are kept in ico.ibm next to it.
    EXPECT_TRUE(info["icon_bmp"].is_null());
    EXPECT_EQ(rt::File(cacheDir() / "1" / "2" / "ico.ibm").read()->substr(1, 3), "PNG");

    GameStart second(dir); // offline: nothing is served
    auto app = second.app();
    EXPECT_TRUE(app->hasGames());
    EXPECT_TRUE(corvane::Corvane::moreGamesEnable());
    EXPECT_EQ(app->viewList(), (std::vector<std::string>{"1_1", "1_2"}));
    EXPECT_EQ(app->getGameInfo(0)->title, "Game 1_1");
    // Titles and order are there at once, but the icons need a frame to be decoded.
    second.h.tick(1);
    ASSERT_TRUE(app->getGameInfo(0)->icon_bmp) << "decoded from the cache";
    EXPECT_EQ(app->getGameInfo(0)->icon_bmp->bitmapData()->width(), 32);
    // Far longer than the 30 frames before a first download, so no request here means that the
    // cached icons were accepted.
    second.h.tick(200);
    EXPECT_EQ(second.iconRequests(), 0u);
}

TEST_F(MoreGamesAppTest, GamesWithOtherKeysShareRecordsAndIconsButNotLists) {
    auto answer = list({game(1, 1), game(1, 2)});
    {
        GameStart a(dir);
        auto app = a.app(KEY_A);
        a.serveIcons(answer);
        app->newGamesListFromServer(answer);
        a.h.tick(60);
    }
    GameStart b(dir);
    auto app = b.app(KEY_B);
    EXPECT_FALSE(app->hasGames()) << "B has no list of its own yet";
    // The same games in the opposite order, so that the two list files can be told apart below.
    app->newGamesListFromServer(list({game(1, 2), game(1, 1)}));
    b.h.tick(100);
    EXPECT_EQ(b.iconRequests(), 0u) << "icons come from A's downloads";
    ASSERT_TRUE(app->getGameInfo(0)->icon_bmp);
    EXPECT_EQ(record(cacheDir() / ("list_" + KEY_B + ".jsn")), "1_2,1_1");
    EXPECT_EQ(record(cacheDir() / ("list_" + KEY_A + ".jsn")), "1_1,1_2");
}

TEST_F(MoreGamesAppTest, PrivateStorageWhenTheDocumentsFolderCannotBeWritten) {
    // A plain file with the folder's name makes it impossible to create the cache folder beneath
    // it, which forces the switch to private storage.
    writeRaw(dir.path() / "documents", "a file where the folder should be");
    GameStart run(dir);
    auto app = run.app();
    EXPECT_FALSE(app->cache().externalWrite());
    app->newGamesListFromServer(list({game(1, 1)}));
    EXPECT_EQ(record(dir.path() / "private" / "corvanemoreApps" / ("list_" + KEY_A + ".jsn")), "1_1");
}

TEST_F(MoreGamesAppTest, CorruptOrHostileCacheFilesCountAsAbsent) {
    std::string bomb = pngBytes();
    // Bytes 16 to 23 of a PNG hold the width and height, high byte first; 00 01 00 00 is 65536.
    // The picture would need 16 GB once decoded, so its size has to be refused from the header.
    bomb.replace(16, 8, std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8)); // 65536 x 65536 in the header
    cacheGame(1, pngBytes());
    cacheGame(2, "not a picture");
    cacheGame(3, bomb);
    cacheGame(4, "", true);                                                 // icon file missing
    writeRecord(cacheDir() / "1" / "5" / "info.jsn", "[1, 2, 3]");           // wrong shape
    writeRecord(cacheDir() / "1" / "6" / "info.jsn", R"({"campaign_id": 1, "id_game": 6, "title": 7})");
    // A record starts with a two-byte length, high byte first. This one promises 64 bytes and is
    // followed by 14.
    writeRaw(cacheDir() / "1" / "7" / "info.jsn", std::string("\x00\x40{\"campaign_id\"", 16)); // length past the end
    writeRaw(cacheDir() / "1" / "8" / "info.jsn", std::string("\x00\x03\xff\xfe\xfd", 5));     // invalid UTF-8
    writeRecord(cacheDir() / "1" / "9" / "info.jsn", R"({"campaign_id": 2, "id_game": 9})");  // another pair's
    writeRecord(dir.path() / "documents" / "x" / "info.jsn", R"({"campaign_id": 1, "id_game": 1})");
    // Besides the broken records, 1_10 has no record at all, "../../x_1" and "garbage" are not
    // pairs, and the second 1_1 is a duplicate.
    writeRecord(cacheDir() / ("list_" + KEY_A + ".jsn"), "1_1,1_2,1_3,1_4,1_5,1_6,1_7,1_8,1_9,1_10,../../x_1,1_1,garbage");

    GameStart run(dir);
    auto app = run.app();
    // Games 2 to 4 stay in the list because their records are valid; a bad or missing icon costs
    // the icon and not the game.
    EXPECT_EQ(app->viewList(), (std::vector<std::string>{"1_1", "1_2", "1_3", "1_4"}));
    run.h.tick(2);
    EXPECT_TRUE(app->getGameInfo(0)->icon_bmp);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(app->getGameInfo(i)->icon_bmp);
        EXPECT_FALSE(app->getGameInfo(i)->icon_loaded) << "downloaded again by the queue";
    }
    EXPECT_EQ(app->icons().waiting().size(), 3u);
}

TEST_F(MoreGamesAppTest, AGarbageListFileLeavesThePanelDisabled) {
    // Read as a length, the bytes ff ff promise 65,535 bytes while four follow.
    for (std::string bytes : {std::string("\x00"), std::string("\xff\xff abc"), std::string()}) {
        writeRaw(cacheDir() / ("list_" + KEY_A + ".jsn"), bytes);
        GameStart run(dir);
        auto app = run.app();
        EXPECT_FALSE(app->hasGames());
        EXPECT_FALSE(corvane::Corvane::moreGamesEnable());
    }
}

TEST_F(MoreGamesAppTest, MergeKeepsOrderAndReplacesOnlyNewerRecords) {
    GameStart run(dir);
    auto app = run.app();
    auto first = list({game(1, 1, "20-01-01"), game(1, 2, "20-01-01"), game(1, 3, "20-01-01")});
    run.serveIcons(first);
    app->newGamesListFromServer(first);
    run.h.tick(100);
    // Keeps the old object, so that the test can tell a replaced record from one changed in place.
    auto original2 = app->getGameInfo(1);
    ASSERT_TRUE(original2->icon_bmp);

    auto retitled = game(1, 1, "20-01-01");
    retitled.title = "A new title";
    auto restamped = game(1, 2, "20-02-01");
    auto featured = game(1, 3, "20-01-01", 1);
    // Sent in reverse order on purpose: the view keeps the order already on screen and appends
    // 1_4, while the list file takes over the server's order for the next start.
    app->newGamesListFromServer(list({game(1, 4), featured, restamped, retitled})); // 1_1.. reordered, 1_4 new

    EXPECT_EQ(app->viewList(), (std::vector<std::string>{"1_1", "1_2", "1_3", "1_4"})) << "new games at the end";
    EXPECT_EQ(app->getGameInfo(0)->title, "Game 1_1") << "a title alone is not taken over";
    EXPECT_NE(app->getGameInfo(1), original2);
    EXPECT_FALSE(app->getGameInfo(1)->icon_bmp) << "a newer stamp downloads the icon again";
    // The featured mark is taken over even though the stamp is the same, unlike the title.
    EXPECT_EQ(app->getGameInfo(2)->featured, 1);
    EXPECT_EQ(record(cacheDir() / ("list_" + KEY_A + ".jsn")), "1_4,1_3,1_2,1_1");

    app->newGamesListFromServer(list({game(1, 4)})); // the server drops three games
    // Dropped games stay in the view for the running session. The list file already leaves them
    // out, so the next start will not show them.
    EXPECT_EQ(app->viewList().size(), 4u) << "kept until the next start";
    EXPECT_EQ(record(cacheDir() / ("list_" + KEY_A + ".jsn")), "1_4");
}

TEST_F(MoreGamesAppTest, ACacheThatCannotBeWrittenLeavesTheOldFileAndThePanelWorking) {
    GameStart run(dir);
    auto app = run.app();
    app->newGamesListFromServer(list({game(1, 1)}));
    rt::WriteBehind::process().finish(); // else the faulty write replaces it in the queue
    // Makes the final rename of a write fail. The new content is thus never put in place, and the
    // file from before remains readable.
    rt::injectWriteFault(rt::WriteFault::Rename);
    app->newGamesListFromServer(list({game(1, 2)}));
    rt::WriteBehind::process().finish();
    rt::injectWriteFault(rt::WriteFault::None);
    EXPECT_EQ(record(cacheDir() / ("list_" + KEY_A + ".jsn")), "1_1");
    EXPECT_EQ(app->viewList().size(), 2u);

    std::vector<corvane::ListGame> many;
    // The pairs take 75,893 bytes and the commas 6,999, so 82,892 in all, which a two-byte record
    // length cannot express. The write is refused as a whole, not cut short.
    for (int i = 1; i <= 7000; ++i) many.push_back(game(100000, i)); // far over 65,535 bytes of pairs
    app->newGamesListFromServer(list(many));
    EXPECT_EQ(record(cacheDir() / ("list_" + KEY_A + ".jsn")), "1_1");
    // The 7000 new games join the two already in view: the panel works from memory and does not
    // depend on the cache being written.
    EXPECT_EQ(app->viewList().size(), 7002u);
    EXPECT_TRUE(run.h.logContains("the more-games list could not be cached"));

    corvane::ListAnswer unusable; // promises games, holds none that can be used
    // A total above zero without usable games must not count as an empty list, or it would wipe a
    // good cache file.
    unusable.total = 3;
    app->newGamesListFromServer(unusable);
    EXPECT_EQ(record(cacheDir() / ("list_" + KEY_A + ".jsn")), "1_1");
}

TEST_F(MoreGamesAppTest, DownloadsStartOneAfterAnotherAndRetryLater) {
    GameStart run(dir);
    auto app = run.app();
    auto answer = list({game(1, 1), game(1, 2)});
    run.http->answer(iconUrl(1, 1), 200, pngBytes());
    run.http->fail(iconUrl(1, 2), "ioError", "unreachable");
    app->newGamesListFromServer(answer);

    // Both icons are watched over the same 300 frames.
    std::vector<int> first, second;
    for (int frame = 1; frame <= 300; ++frame) {
        // Counting the requests before the tick ties each new one to the frame in which it was
        // sent.
        size_t before = run.http->requests().size();
        run.h.tick();
        for (size_t i = before; i < run.http->requests().size(); ++i) {
            if (run.http->requests()[i].url == iconUrl(1, 1)) first.push_back(frame);
            if (run.http->requests()[i].url == iconUrl(1, 2)) second.push_back(frame);
        }
    }
    EXPECT_EQ(first, (std::vector<int>{30}));
    // The second icon starts 15 frames after the first. After a failure the wait grows by 30
    // frames each time: 45 + 30 = 75, 75 + 60 = 135, 135 + 90 = 225.
    EXPECT_EQ(second, (std::vector<int>{45, 75, 135, 225})) << "after 30, 60, 90 frames";
    EXPECT_TRUE(app->getGameInfo(0)->icon_bmp);
    EXPECT_FALSE(app->getGameInfo(1)->icon_loaded);
}

TEST_F(MoreGamesAppTest, AnIconThatDoesNotDecodeIsDownloadedAgain) {
    GameStart run(dir);
    auto app = run.app();
    run.http->answer(iconUrl(1, 1), 200, "<html>not a picture</html>");
    app->newGamesListFromServer(list({game(1, 1)}));
    // The download starts at frame 30; one more frame lets the answer be examined and refused.
    run.h.tick(31);
    EXPECT_EQ(run.iconRequests(), 1u);
    EXPECT_FALSE(app->getGameInfo(0)->icon_loaded);
    // Replaces the scripted answer before the retry is due, 30 frames after the failed attempt.
    run.http->answer(iconUrl(1, 1), 200, pngBytes());
    run.h.tick(30);
    EXPECT_EQ(run.iconRequests(), 2u);
    EXPECT_TRUE(app->getGameInfo(0)->icon_bmp);
    EXPECT_TRUE(app->icons().waiting().empty());
}

TEST_F(MoreGamesAppTest, OversizedIconsAreKeptAtTheirLimitOrDownloadedAgain) {
    {
        GameStart run(dir);
        auto app = run.app();
        // Two sizes on either side of the refusal limit: 1024 is scaled down and kept, 2100 is
        // refused like a failed download.
        run.http->answer(iconUrl(1, 1), 200, pngBytes(0xFFFF8800, 1024));
        run.http->answer(iconUrl(1, 2), 200, pngBytes(0xFFFF8800, 2100));
        app->newGamesListFromServer(list({game(1, 1), game(1, 2)}));
        run.h.tick(50);
        ASSERT_TRUE(app->getGameInfo(0)->icon_bmp);
        EXPECT_EQ(app->getGameInfo(0)->icon_bmp->bitmapData()->width(), corvane::PictureLimits::ICON_SIDE);
        EXPECT_FALSE(app->getGameInfo(1)->icon_loaded) << "refused, and tried again later";
        EXPECT_TRUE(app->icons().queued(app->getGameInfo(1).get()));
    }
    // The cache holds the icon as it was kept; a cached file over the limit is not kept either.
    EXPECT_EQ(rt::BitmapData::decode(*rt::File(cacheDir() / "1" / "1" / "ico.ibm").read())->width(),
              corvane::PictureLimits::ICON_SIDE);
    cacheGame(3, pngBytes(0xFFFF8800, 2100));
    // Replaces the list that the first run left, so the next start reads the scaled icon of 1_1
    // and the oversized file of 1_3, which that run never saw.
    writeRecord(cacheDir() / ("list_" + KEY_A + ".jsn"), "1_1,1_3");
    GameStart run(dir);
    auto app = run.app();
    run.h.tick();
    EXPECT_TRUE(app->getGameInfo(0)->icon_bmp);
    EXPECT_FALSE(app->getGameInfo(1)->icon_bmp);
    // The record claimed that the icon was loaded, but the refused file puts the game back into
    // the download queue.
    EXPECT_TRUE(app->icons().queued(app->getGameInfo(1).get()));
}

TEST_F(MoreGamesAppTest, IconAddressesWithSpacesOrLettersBeyondAsciiLoad) {
    GameStart run(dir);
    auto app = run.app();
    auto teddy = game(1, 1), bear = game(1, 2);
    teddy.icon_url = "http://img.test/icons/Teddy Dentist.png";
    bear.icon_url = "http://img.test/icons/Bär (2).png";
    run.http->answer("http://img.test/icons/Teddy%20Dentist.png", 200, pngBytes());
    // In a full address the parentheses stay as they are, while the space and the two UTF-8 bytes
    // of "ä" are encoded.
    run.http->answer("http://img.test/icons/B%C3%A4r%20(2).png", 200, pngBytes());
    app->newGamesListFromServer(list({teddy, bear}));
    run.h.tick(50);
    EXPECT_TRUE(app->getGameInfo(0)->icon_bmp);
    EXPECT_TRUE(app->getGameInfo(1)->icon_bmp);
    EXPECT_EQ(run.iconRequests(), 2u) << "each fetched once";
}

TEST_F(MoreGamesAppTest, HideWithThePanelClosedDispatchesNothing) {
    GameStart run(dir);
    auto app = run.app();
    // Hiding a panel that was never opened reports false and sends no dismissal, so a caller is
    // not told of a closing that did not happen.
    EXPECT_FALSE(app->hide());
    EXPECT_EQ(run.dismissed, 0);
}

} // namespace
