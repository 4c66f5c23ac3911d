/*
 * Builds the server's JSON answers from the catalogue, the current switches and the caller's
 * installed games. Both game lists pass a catalogued game through the switches' edits, then leave
 * it out if it was dropped or its key is installed, and count only what remains. The authorisation
 * answer embeds both lists. Nothing is stored between calls, so changed switches show in the next
 * answer.
 */
#include "Answers.h"

namespace devserver {

using nlohmann::ordered_json;

// The carousel and the version-1 row are made for three games.
constexpr size_t kBannerGames = 3;

// Cuts at commas and skips empty pieces, so "a,,b" gives a and b, and an empty value gives an
// empty set. Spaces are kept as part of a key. The last piece ends at the text's size, which puts
// start past it and ends the loop.
std::set<std::string> splitInstalled(const std::string& value) {
    std::set<std::string> keys;
    size_t start = 0;
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        if (comma > start) keys.insert(value.substr(start, comma - start));
        start = comma + 1;
    }
    return keys;
}

// A drop wins over other edits. Fields the edit leaves unset keep their catalogue value, and the
// key and campaign id cannot be edited.
std::optional<Game> edited(const Game& game, const Switches& s) {
    auto it = s.edits.find(game.idGame);
    if (it == s.edits.end()) return game;
    const GameEdit& edit = it->second;
    if (edit.dropped) return std::nullopt;
    Game g = game;
    if (edit.title) g.title = *edit.title;
    if (edit.iconLastUpdate) g.iconLastUpdate = *edit.iconLastUpdate;
    if (edit.featured) g.featured = *edit.featured;
    return g;
}

bool isGameKey(const std::string& key) {
    if (key.size() != 32) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

ordered_json Answers::moreGames(const Switches& s, const std::set<std::string>& installed) const {
    ordered_json games = ordered_json::array();
    for (const Game& catalogued : catalogue_.games()) {
        // The limit counts games already listed, not games looked at, so an installed or dropped
        // game gives its place to the next one. The cast keeps the comparison signed: a negative
        // limit gives an empty list.
        if (static_cast<int>(games.size()) >= s.games) break;
        const auto g = edited(catalogued, s);
        if (!g || installed.count(g->key)) continue;
        games.push_back({{"campaign_id", g->campaignId},
                         {"id_game", g->idGame},
                         {"title", g->title},
                         {"icon_url", imageBase_ + g->icon},
                         {"icon_last_update", g->iconLastUpdate},
                         {"market_url", g->marketUrl},
                         {"priority", g->priority},
                         {"featured", g->featured}});
    }
    return {{"total", games.size()}, {"games", games}};
}

// Follows the order of the banner's slots and takes campaign_id from the slot, not from the game.
// The icon is the bare file name here, while moreGames puts the image address before it.
ordered_json Answers::campaign(const Switches& s, const std::set<std::string>& installed) const {
    ordered_json games = ordered_json::array();
    for (const BannerSlot& slot : catalogue_.banner().games) {
        if (games.size() >= kBannerGames) break;
        const Game* catalogued = catalogue_.find(slot.idGame);
        const auto g = catalogued ? edited(*catalogued, s) : std::nullopt;
        if (!g || installed.count(g->key)) continue;
        games.push_back({{"game_id", g->idGame},
                         {"campaign_id", slot.campaignId},
                         {"icon", g->icon},
                         {"market_url", g->marketUrl},
                         {"name", g->title}});
    }
    return {{"total", games.size()}, {"games", games}};
}

// Version and alignment come from the switches, the two images from the catalogue.
ordered_json Answers::auth(const Switches& s, int masterId, const std::set<std::string>& installed) const {
    return {{"success", true},
            {"master_id", masterId},
            {"banners", campaign(s, installed)},
            {"moreapps", moreGames(s, installed)},
            {"banner_version", s.bannerVersion},
            {"banner_align", s.bannerAlign},
            {"image_h", catalogue_.banner().imageH},
            {"image_v", catalogue_.banner().imageV}};
}

ordered_json Answers::authRejected(int masterId) {
    return {{"success", false}, {"master_id", masterId}, {"error", "unknown game key"}};
}

ordered_json Answers::listRejected() { return {{"success", false}, {"error", "unknown game key"}}; }

ordered_json Answers::consent(const Switches& s, const std::string& learnMoreLink) const {
    ordered_json answer = ordered_json::object();
    // NoAns omits the member altogether, No sends false, and the other modes send true. With
    // NoTexts the answer is just "ans": true; NoLink and NoOkay each drop a single member.
    if (s.consent != ConsentMode::NoAns) answer["ans"] = s.consent != ConsentMode::No;
    if (s.consent != ConsentMode::NoTexts) {
        const ConsentTexts& t = catalogue_.consent();
        answer["text_msg"] = t.textMsg;
        answer["learn_more_msg"] = t.learnMoreMsg;
        if (s.consent != ConsentMode::NoLink) answer["learn_more_link"] = learnMoreLink;
        if (s.consent != ConsentMode::NoOkay) answer["okay_button_msg"] = t.okayButtonMsg;
    }
    return answer;
}

} // namespace devserver
