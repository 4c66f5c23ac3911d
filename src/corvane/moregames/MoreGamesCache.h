#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvane/moregames/GameInfo.h"
#include "runtime/io/File.h"

namespace rt {
class BitmapData;
}

namespace corvane {

// The more-games disk cache, shared by every game of the publisher when the documents folder
// can be written: one list per game key, records and icons by pair. Every file is an aid only:
// anything missing, corrupt or hostile reads as absent, and a failed write leaves the old file.
class MoreGamesCache {
public:
    static constexpr const char* DIRECTORY = "corvanemoreApps";
    static constexpr const char* PROBE_FILE = "support.tss";
    // Icons larger than this are not read (a decoded picture is limited anyway).
    static constexpr std::uintmax_t MAX_ICON_BYTES = 8u << 20;

    // Probes the shared folder and settles where the cache lives.
    explicit MoreGamesCache(std::string gameKey);

    bool externalWrite() const { return _externalWrite; }
    const rt::File& folder() const { return _folder; }

    std::vector<std::string> readList() const;
    bool writeList(const std::vector<std::string>& pairs) const;

    std::optional<GameInfo> readInfo(const std::string& pair) const;
    bool writeInfo(const GameInfo& game) const;

    // The icon's bytes; nothing when missing, empty or too big.
    std::optional<std::string> readIcon(const std::string& pair) const;
    bool writeIcon(const std::string& pair, const rt::BitmapData& picture) const;

private:
    std::optional<rt::File> pairFile(const std::string& pair, const char* name) const;
    std::optional<rt::File> listFile() const;

    std::string _gameKey;
    bool _externalWrite = false;
    rt::File _folder;
};

} // namespace corvane
