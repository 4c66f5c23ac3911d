#include "corvane/utils/StorageInstalledGames.h"

#include "runtime/core/Error.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/SharedObject.h"

namespace corvane {
namespace {

constexpr size_t MIN_KEY_LENGTH = 3;

rt::StorageRoot rootOf(int dir) {
    switch (dir) {
    case StorageInstalledGames::DIR_DOC: return rt::StorageRoot::Documents;
    case StorageInstalledGames::DIR_USER: return rt::StorageRoot::Home;
    default: return rt::StorageRoot::Private;
    }
}

std::shared_ptr<rt::SharedObject> record() { return rt::SharedObject::getLocal(StorageInstalledGames::DIRECTORY); }

// Writing the empty probe: the documents folder takes our files. Asked now, so not behind the
// frames; an empty marker needs no sync.
bool documentsWritable() {
    try {
        rt::File file(rt::StorageRoot::Documents,
                      std::string(StorageInstalledGames::DIRECTORY) + "/" + StorageInstalledGames::PROBE_FILE);
        return file.writeUnsynced("");
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

rt::File StorageInstalledGames::listFile(int dir) {
    return rt::File(rootOf(dir), std::string(DIRECTORY) + "/" + FILE_NAME);
}

StorageInstalledGames::StorageInstalledGames(const std::string& key) {
    _externalWrite = documentsWritable();
    for (int dir : {DIR_APP, DIR_DOC, DIR_USER}) {
        if (dir != DIR_APP && !_externalWrite) continue;
        if (auto text = rt::FileStream::readRecordFile(listFile(dir))) addFrom(*text);
    }
    if (auto list = record()->get("list"); list && list->is_string()) addFrom(list->get<std::string>());

    if (add(key)) save();
}

std::string StorageInstalledGames::istalledGames() const {
    std::string text;
    for (const auto& key : _istalledGames) {
        if (!text.empty()) text += ",";
        text += key;
    }
    return text;
}

// Last part first, so a stored list lands reversed; short parts and repeats are dropped.
void StorageInstalledGames::addFrom(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        if (it->size() >= MIN_KEY_LENGTH) add(*it);
}

bool StorageInstalledGames::add(const std::string& key) {
    if (!known_.insert(key).second) return false;
    _istalledGames.push_back(key);
    return true;
}

// A copy that cannot be written keeps its old content; the list in memory serves this run.
void StorageInstalledGames::save() const {
    const std::string text = istalledGames();
    for (int dir : {DIR_APP, DIR_DOC, DIR_USER}) {
        if (dir != DIR_APP && !_externalWrite) continue;
        try {
            rt::FileStream::writeRecordFile(listFile(dir), text);
        } catch (const std::exception&) {
            // Longer than a record holds: the files keep the last list that fitted.
        }
    }
    auto shared = record();
    shared->set("list", text);
    shared->flush();
}

} // namespace corvane
