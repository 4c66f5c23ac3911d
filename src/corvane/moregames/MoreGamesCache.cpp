/*
 * Maps a game key and pairs of ids to files under one folder, and moves lists, records and icons
 * in and out of them. The folder is chosen once, at construction, by trying a write in the
 * documents root. The reads and writes first pass through listFile or pairFile, which build a path
 * from a checked name or give nothing. Absence and failure come back as empty values or false, and
 * MoreGamesApp goes on without the cached data.
 */
#include "corvane/moregames/MoreGamesCache.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/Json.h"
#include "runtime/render/Bitmap.h"

namespace corvane {

namespace {

// Tries a real write; a thrown error and a false result both lead to the private folder.
bool supportExternalWrite() {
    try {
        rt::File probe(rt::StorageRoot::Documents, std::string(MoreGamesCache::DIRECTORY) + "/" + MoreGamesCache::PROBE_FILE);
        return probe.writeUnsynced(""); // asked now; an empty marker needs no sync
    } catch (const rt::Error&) {
        return false;
    }
}

// Writes a record file; a text too long for one record, or a failed write, keeps the old file.
bool writeRecord(const rt::File& file, const std::string& text) {
    if (text.size() > rt::FileStream::MAX_RECORD_BYTES) return false;
    try {
        return rt::FileStream::writeRecordFile(file, text);
    } catch (const rt::Error&) {
        return false;
    }
}

} // namespace

MoreGamesCache::MoreGamesCache(std::string gameKey) : _gameKey(std::move(gameKey)) {
    _externalWrite = supportExternalWrite();
    _folder = rt::File(_externalWrite ? rt::StorageRoot::Documents : rt::StorageRoot::Private, DIRECTORY);
}

// A key such as my_game-2 gives list_my_game-2.jsn. An empty key, or one with a slash or a dot,
// gives nothing, and the list is then neither read nor written.
std::optional<rt::File> MoreGamesCache::listFile() const {
    // The key is a setting; still, only a plain name may become a file name.
    bool plain = !_gameKey.empty() && std::all_of(_gameKey.begin(), _gameKey.end(), [](unsigned char c) {
        // The unsigned char parameter keeps isalnum defined for bytes above 127.
        return std::isalnum(c) || c == '-' || c == '_';
    });
    if (!plain) return std::nullopt;
    return _folder.resolvePath("list_" + _gameKey + ".jsn");
}

std::optional<rt::File> MoreGamesCache::pairFile(const std::string& pair, const char* name) const {
    auto ids = parsePair(pair);
    if (!ids) return std::nullopt;
    // Built from the parsed numbers, not from the text: 12_345 with info.jsn gives
    // 12/345/info.jsn.
    return _folder.resolvePath(std::to_string(ids->first) + "/" + std::to_string(ids->second) + "/" + name);
}

std::vector<std::string> MoreGamesCache::readList() const {
    auto file = listFile();
    if (!file) return {};
    auto text = rt::FileStream::readRecordFile(*file);
    if (!text || text->empty()) return {};
    std::vector<std::string> pairs;
    size_t start = 0;
    // For 1_2,3_4 the parts start at 0 and 4, and start = 8 ends the loop. A trailing comma yields
    // one empty part, which readInfo turns away.
    while (start <= text->size()) {
        // Without the min, npos + 1 would wrap to 0 and the loop would begin again without end.
        size_t end = std::min(text->find(',', start), text->size());
        pairs.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    return pairs;
}

bool MoreGamesCache::writeList(const std::vector<std::string>& pairs) const {
    auto file = listFile();
    if (!file) return false;
    std::string text;
    // An empty list writes an empty text, which readList gives back as no pairs.
    for (const auto& p : pairs) text += (text.empty() ? "" : ",") + p;
    if (!writeRecord(*file, text)) {
        rt::trace("[Corvane] the more-games list could not be cached");
        return false;
    }
    return true;
}

std::optional<GameInfo> MoreGamesCache::readInfo(const std::string& pair) const {
    auto file = pairFile(pair, "info.jsn");
    if (!file) return std::nullopt;
    auto text = rt::FileStream::readRecordFile(*file);
    if (!text || text->empty()) return std::nullopt;
    auto json = rt::parseOutsideJson(*text);
    if (!json.value) return std::nullopt;
    auto game = GameInfo::fromJson(*json.value);
    // A record filed under another pair is not this game's.
    if (!game || game->pair() != pair) return std::nullopt;
    return game;
}

bool MoreGamesCache::writeInfo(const GameInfo& game) const {
    auto file = pairFile(game.pair(), "info.jsn");
    // The replace handler puts a substitute character for invalid UTF-8, where the default handler
    // would throw out of this method.
    return file && writeRecord(*file, game.toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<std::string> MoreGamesCache::readIcon(const std::string& pair) const {
    auto file = pairFile(pair, "ico.ibm");
    if (!file) return std::nullopt;
    // The size is asked before reading, so a file found to be over 8 MiB is not brought into
    // memory.
    auto size = file->size();
    if (!size || *size == 0 || *size > MAX_ICON_BYTES) return std::nullopt;
    auto bytes = file->read();
    if (!bytes || bytes->empty()) return std::nullopt;
    return bytes;
}

bool MoreGamesCache::writeIcon(const std::string& pair, const rt::BitmapData& picture) const {
    auto file = pairFile(pair, "ico.ibm");
    // The content is PNG whatever the extension says; readIcon hands the bytes back undecoded.
    return file && file->write(rt::encodePNG(picture));
}

} // namespace corvane
