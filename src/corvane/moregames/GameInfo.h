#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "corvane/Answers.h"

namespace rt {
class Bitmap;
}

namespace corvane {

// One promoted game of the more-games panel: the list's entry, with the state of its icon.
struct GameInfo : ListGame {
    bool icon_loaded = false;              // on disk, or being read from disk
    int icon_load_try = 0;                 // download attempts
    int icon_load_timer = 0;               // frames until the next attempt
    std::shared_ptr<rt::Bitmap> icon_bmp;  // in memory only; shown in one row at a time

    // The cached record: every field, icon_bmp always null.
    nlohmann::json toJson() const;
    // A cached record; nothing when it is not an object, lacks an id, or a field has the wrong type.
    static std::optional<GameInfo> fromJson(const nlohmann::json& json);
};

// The two ids of a pair "12_345", only when both are decimal integers written as such: anything
// else never reaches a file name.
std::optional<std::pair<int, int>> parsePair(const std::string& pair);

// Version stamps compared digit by digit over the new stamp's length; a non-digit, or a position
// past the end of the old stamp, counts as 0.
bool isNewVersion(const std::string& newer, const std::string& older);

} // namespace corvane
