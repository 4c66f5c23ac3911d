#pragma once
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Error.h"

namespace corvane {

// An answer of the server that cannot be used; the message says why, never an address.
class AnswerError : public rt::Error {
public:
    using rt::Error::Error;
};

// One promoted game of a more-games list.
struct ListGame {
    int campaign_id = 0;
    int id_game = 0;
    std::string title;
    std::string icon_url;
    std::string icon_last_update;
    std::string market_url;
    int priority = 0;
    int featured = 0;

    std::string pair() const { return std::to_string(campaign_id) + "_" + std::to_string(id_game); }
};

// The more-games list (answer of the list request, or `moreapps` of the authorisation).
// `games` holds only what a reader takes: the usable entries among the first `total` of the
// server's array. Entries whose ids are not decimal integers are skipped.
struct ListAnswer {
    int total = 0;                 // as the server sent it, cut to the int range; may be <= 0
    std::vector<ListGame> games;   // at most max(total, 0) entries
    std::string allPairs;          // pairs of every usable entry of the array, joined by ","
    int skipped = 0;               // entries within `total` that were not usable
};

// One game of a banner campaign.
struct BannerGame {
    int game_id = 0;
    int campaign_id = 0;
    std::string icon; // file name under the image base
    std::string market_url;
    std::string name;

    std::string pair() const { return std::to_string(campaign_id) + "_" + std::to_string(game_id); }
};

// A banner campaign (answer of the campaign request, or `banners` of the authorisation);
// `games` is cut like ListAnswer's.
struct CampaignAnswer {
    int total = 0;
    std::vector<BannerGame> games;
    int skipped = 0;
};

struct AuthAnswer {
    bool success = false;              // only the JSON value true
    std::optional<int> master_id;      // absent when missing or not an integer
    std::optional<CampaignAnswer> banners;
    std::optional<ListAnswer> moreapps;
    std::optional<int> banner_version; // present and not 0
    std::optional<int> banner_align;   // present and not 0
    std::string image_h;
    std::string image_v;
};

// Each parser checks every field: a field of the wrong type reads as missing. They throw
// AnswerError when the text is not a JSON object, and the list and campaign parsers also when
// it has no `games` array.
AuthAnswer parseAuthAnswer(const std::string& text);
ListAnswer parseListAnswer(const std::string& text);
CampaignAnswer parseCampaignAnswer(const std::string& text);

} // namespace corvane
