/*
 * Turns the text of a server answer into plain structs. Each parser first gets a JSON object from
 * parseObject, then list and campaign objects pass their games array through readGames, which
 * keeps the entries whose ids can be read. A broken structure throws AnswerError, while a bad
 * single field falls back to empty, 0 or absent. Inside an authorisation answer even a broken list
 * or campaign only becomes absent, so the remaining fields survive.
 */
#include "corvane/Answers.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "runtime/io/Json.h"

namespace corvane {
namespace {

using nlohmann::json;

// Nothing after `from` counts as no digits, so both "" and a lone "-" are refused.
bool allDigits(const std::string& s, size_t from = 0) {
    return s.size() > from && std::all_of(s.begin() + from, s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The bounds are tested before the cast because converting an out-of-range floating value to int
// is undefined. 3000000000 becomes 2147483647.
int clampToInt(long double v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// A number of any kind cut towards zero, or a text of digits with an optional sign.
std::optional<int> number(const json& v) {
    // is_number_integer is true for unsigned values too, so they are picked out first: a value
    // above the int64 range read as int64 would turn negative and clamp to the wrong end.
    if (v.is_number_integer() && v.is_number_unsigned()) return clampToInt(static_cast<long double>(v.get<uint64_t>()));
    if (v.is_number_integer()) return clampToInt(static_cast<long double>(v.get<int64_t>()));
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return clampToInt(std::trunc(static_cast<long double>(d)));
    }
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        // rfind with position 0 only looks for a leading minus. "-12" gives -12; "+5", "1.5" and "
        // 7" are refused before stold could accept them.
        if (!allDigits(s, s.rfind('-', 0) == 0 ? 1 : 0)) return std::nullopt;
        try {
            return clampToInt(std::stold(s));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Ids go into addresses and file names: only decimal integers that fit an int.
std::optional<int> id(const json& v) {
    std::optional<int> n;
    // A JSON 12.0 is a float and is no id. The text "4000000000" passes the ten-character limit,
    // clamps to INT_MAX and is refused below.
    if (v.is_number_integer()) n = number(v);
    else if (v.is_string() && allDigits(v.get_ref<const std::string&>()) && v.get_ref<const std::string&>().size() <= 10)
        n = number(v);
    if (!n || *n < 0 || *n == INT_MAX) return std::nullopt; // INT_MAX: clamped, not the server's value
    return n;
}

// A missing field yields a shared null, which fails the type checks of the readers. The reference
// to a found field is valid only while `object` lives.
const json& field(const json& object, const char* name) {
    static const json none;
    auto it = object.find(name);
    return it == object.end() ? none : *it;
}

std::string text(const json& object, const char* name) {
    const json& v = field(object, name);
    return v.is_string() ? v.get<std::string>() : std::string();
}

int integer(const json& object, const char* name) { return number(field(object, name)).value_or(0); }

json parseObject(const std::string& text) {
    auto parsed = rt::parseOutsideJson(text);
    if (!parsed.value) throw AnswerError("the answer is " + parsed.problem);
    if (!parsed.value->is_object()) throw AnswerError("the answer is not a JSON object");
    return std::move(*parsed.value);
}

const json& gamesArray(const json& object) {
    const json& games = field(object, "games");
    if (!games.is_array()) throw AnswerError("the answer has no games");
    return games;
}

// The first `total` entries of the array, or all of them, that `make` can use.
template <class Game, class Make>
std::vector<Game> readGames(const json& games, int total, Make make, int& skipped) {
    std::vector<Game> out;
    // `total` limits the entries examined, not those kept: with total 3 and an unusable second
    // entry, two games come out, skipped is 1 and a fourth entry is not pulled in. The sign is
    // tested first because a negative total would become a huge size_t.
    size_t count = total <= 0 ? 0 : std::min(games.size(), static_cast<size_t>(total));
    for (size_t i = 0; i < count; ++i) {
        if (auto game = make(games[i])) out.push_back(std::move(*game));
        else ++skipped;
    }
    return out;
}

std::optional<ListGame> listGame(const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto campaign = id(field(entry, "campaign_id")), game = id(field(entry, "id_game"));
    if (!campaign || !game) return std::nullopt;
    ListGame g;
    g.campaign_id = *campaign;
    g.id_game = *game;
    g.title = text(entry, "title");
    g.icon_url = text(entry, "icon_url");
    g.icon_last_update = text(entry, "icon_last_update");
    g.market_url = text(entry, "market_url");
    g.priority = integer(entry, "priority");
    g.featured = integer(entry, "featured");
    return g;
}

// The game id is under "game_id" here but under "id_game" in a list entry.
std::optional<BannerGame> bannerGame(const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto game = id(field(entry, "game_id")), campaign = id(field(entry, "campaign_id"));
    if (!game || !campaign) return std::nullopt;
    BannerGame g;
    g.game_id = *game;
    g.campaign_id = *campaign;
    g.icon = text(entry, "icon");
    g.market_url = text(entry, "market_url");
    g.name = text(entry, "name");
    return g;
}

ListAnswer listFrom(const json& object) {
    const json& games = gamesArray(object);
    ListAnswer list;
    list.total = integer(object, "total");
    list.games = readGames<ListGame>(games, list.total, listGame, list.skipped);
    // This walks the whole array, beyond `total`. With total 1 and usable pairs 5_9 and 6_10,
    // games holds one entry but allPairs is "5_9,6_10".
    for (const auto& entry : games) {
        if (auto game = listGame(entry)) {
            if (!list.allPairs.empty()) list.allPairs += ",";
            list.allPairs += game->pair();
        }
    }
    return list;
}

CampaignAnswer campaignFrom(const json& object) {
    const json& games = gamesArray(object);
    CampaignAnswer campaign;
    campaign.total = integer(object, "total");
    campaign.games = readGames<BannerGame>(games, campaign.total, bannerGame, campaign.skipped);
    return campaign;
}

// Only AnswerError becomes absence; other exceptions pass through.
template <class T, class From>
std::optional<T> optionalPart(const json& object, const char* name, From from) {
    const json& part = field(object, name);
    if (!part.is_object()) return std::nullopt;
    try {
        return from(part);
    } catch (const AnswerError&) {
        return std::nullopt;
    }
}

// Zero is tested after the cut, so 0.4 is absent as well, and the caller keeps the value it had.
std::optional<int> nonZero(const json& object, const char* name) {
    auto n = number(field(object, name));
    if (!n || *n == 0) return std::nullopt;
    return n;
}

} // namespace

AuthAnswer parseAuthAnswer(const std::string& text) {
    json object = parseObject(text);
    AuthAnswer auth;
    auth.success = field(object, "success") == json(true);
    auth.master_id = number(field(object, "master_id"));
    auth.banners = optionalPart<CampaignAnswer>(object, "banners", campaignFrom);
    auth.moreapps = optionalPart<ListAnswer>(object, "moreapps", listFrom);
    auth.banner_version = nonZero(object, "banner_version");
    auth.banner_align = nonZero(object, "banner_align");
    // The parameter `text` hides the function of that name, hence the qualified call.
    auth.image_h = corvane::text(object, "image_h");
    auth.image_v = corvane::text(object, "image_v");
    return auth;
}

ListAnswer parseListAnswer(const std::string& text) { return listFrom(parseObject(text)); }

CampaignAnswer parseCampaignAnswer(const std::string& text) { return campaignFrom(parseObject(text)); }

} // namespace corvane
