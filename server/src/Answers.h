#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "Catalogue.h"
#include "Switches.h"

namespace devserver {

// The game keys of an installed_games value ("abc,de,fgh").
std::set<std::string> splitInstalled(const std::string& value);

// The game as the switches' edits have changed it; nothing when it was dropped.
std::optional<Game> edited(const Game& game, const Switches& s);

// A game key the server accepts: 32 lowercase hexadecimal characters.
bool isGameKey(const std::string& key);

// The JSON answers, member for member in the order the client's tables give.
class Answers {
public:
    // imageBase: the absolute address of the image folder, ending in "/".
    Answers(const Catalogue& catalogue, std::string imageBase) : catalogue_(catalogue), imageBase_(std::move(imageBase)) {}

    nlohmann::ordered_json moreGames(const Switches& s, const std::set<std::string>& installed) const;
    nlohmann::ordered_json campaign(const Switches& s, const std::set<std::string>& installed) const;
    nlohmann::ordered_json auth(const Switches& s, int masterId, const std::set<std::string>& installed) const;
    // A refused key still carries the device's master id, as the client reads it either way.
    static nlohmann::ordered_json authRejected(int masterId);
    static nlohmann::ordered_json listRejected();
    nlohmann::ordered_json consent(const Switches& s, const std::string& learnMoreLink) const;

private:
    const Catalogue& catalogue_;
    std::string imageBase_;
};

} // namespace devserver
