#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/io/File.h"

namespace corvane {

// The publisher's games started on this machine, by game key. Kept in private storage and a
// key/value record, and shared with the publisher's other games through the documents and home
// folders (when the documents folder can be written). The list only grows.
class StorageInstalledGames {
public:
    static constexpr const char* DIRECTORY = "corvaneinstalledList";
    static constexpr const char* FILE_NAME = "installedGames.str";
    static constexpr const char* PROBE_FILE = "support.tss";
    static constexpr int DIR_APP = 0;
    static constexpr int DIR_DOC = 1;
    static constexpr int DIR_USER = 2;

    // Probes, loads every copy and adds the key.
    explicit StorageInstalledGames(const std::string& key);

    // The keys joined by ",".
    std::string istalledGames() const;
    const std::vector<std::string>& games() const { return _istalledGames; }
    bool externalWrite() const { return _externalWrite; }

private:
    static rt::File listFile(int dir);
    void addFrom(const std::string& text);
    bool add(const std::string& key); // false when already known
    void save() const;

    bool _externalWrite = false;
    std::vector<std::string> _istalledGames;
    std::unordered_set<std::string> known_; // shared files may hold thousands of keys
};

} // namespace corvane
