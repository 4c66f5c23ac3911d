/*
 * Reads the server's data folder into memory and checks it on the way. Loading goes through the
 * games, the banner that refers to them, the consent texts and the policy page, and the first
 * fault found stops it with a DataError naming the file. Afterwards games are looked up by id in
 * memory, while image contents are read from disk on request.
 */
#include "Catalogue.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace devserver {
namespace {

using nlohmann::json;

// Binary mode keeps the bytes unchanged. An empty file gives an empty string, not an error.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file.string() + ": cannot be read");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

json readJson(const std::filesystem::path& file) {
    try {
        return json::parse(readFile(file));
    } catch (const json::exception& e) {
        throw DataError(file.string() + ": not JSON (" + e.what() + ")");
    }
}

// Field readers that name the file and the field when the data is wrong.
struct Reader {
    // Held by reference, so the path must outlive the reader; load keeps its paths in local
    // variables for this.
    const std::filesystem::path& file;
    // The place used in messages, as in: games[2] lacks "key".
    std::string where;

    const json& field(const json& object, const char* name) const {
        if (!object.is_object() || !object.contains(name))
            throw DataError(file.string() + ": " + where + " lacks \"" + name + "\"");
        return object.at(name);
    }
    int integer(const json& object, const char* name) const {
        const json& v = field(object, name);
        // Accepts JSON integers only: 5 passes, while 5.0 and "5" are refused.
        if (!v.is_number_integer()) throw DataError(file.string() + ": " + where + "." + name + " is not an integer");
        return v.get<int>();
    }
    std::string text(const json& object, const char* name) const {
        const json& v = field(object, name);
        if (!v.is_string()) throw DataError(file.string() + ": " + where + "." + name + " is not a text");
        return v.get<std::string>();
    }
    std::string image(const json& object, const char* name, const std::filesystem::path& imageDir) const {
        std::string file_name = text(object, name);
        // The name is checked before it is joined to the folder, so a name with a "/" is refused
        // without touching the disk.
        if (!isPlainFileName(file_name) || !std::filesystem::is_regular_file(imageDir / file_name))
            throw DataError(file.string() + ": " + where + "." + name + " names no image in " + imageDir.string());
        return file_name;
    }
};

} // namespace

// Without separators or a leading dot, a name stays a single entry of its folder; "..", "a/b" and
// names over 128 characters fail. The unsigned char matters because std::isalnum is undefined for
// negative values.
bool isPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

// The order of steps matters: the image folder is set before any image field is checked, and the
// games are loaded before the banner, whose slots are looked up among them.
Catalogue Catalogue::load(const std::filesystem::path& dataDir) {
    Catalogue c;
    c.imageDir_ = dataDir / "images";

    const auto catalogueFile = dataDir / "catalogue.json";
    const json root = readJson(catalogueFile);
    Reader top{catalogueFile, "the top level"};
    const json& games = top.field(root, "games");
    if (!games.is_array() || games.empty()) throw DataError(catalogueFile.string() + ": games is not a list of games");
    std::set<int> ids;
    for (size_t i = 0; i < games.size(); ++i) {
        Reader r{catalogueFile, "games[" + std::to_string(i) + "]"};
        Game g;
        g.idGame = r.integer(games[i], "id_game");
        g.campaignId = r.integer(games[i], "campaign_id");
        g.key = r.text(games[i], "key");
        g.title = r.text(games[i], "title");
        g.icon = r.image(games[i], "icon", c.imageDir_);
        g.iconLastUpdate = r.text(games[i], "icon_last_update");
        g.marketUrl = r.text(games[i], "market_url");
        g.priority = r.integer(games[i], "priority");
        g.featured = r.integer(games[i], "featured");
        // find returns the first match, so a second game with the same id could never be reached.
        // With ids 7, 9, 7 the error names games[2].
        if (!ids.insert(g.idGame).second) throw DataError(catalogueFile.string() + ": " + r.where + " repeats its id_game");
        c.games_.push_back(std::move(g));
    }

    Reader b{catalogueFile, "banner"};
    const json& banner = top.field(root, "banner");
    c.banner_.imageH = b.image(banner, "image_h", c.imageDir_);
    c.banner_.imageV = b.image(banner, "image_v", c.imageDir_);
    c.banner_.version = b.integer(banner, "version");
    c.banner_.align = b.integer(banner, "align");
    const json& slots = b.field(banner, "games");
    // Unlike the catalogue's list, the banner's may be empty.
    if (!slots.is_array()) throw DataError(catalogueFile.string() + ": banner.games is not a list");
    for (size_t i = 0; i < slots.size(); ++i) {
        Reader r{catalogueFile, "banner.games[" + std::to_string(i) + "]"};
        // Braces evaluate left to right, so campaign_id is reported first if both are wrong.
        BannerSlot slot{r.integer(slots[i], "campaign_id"), r.integer(slots[i], "id_game")};
        if (!c.find(slot.idGame)) throw DataError(catalogueFile.string() + ": " + r.where + " names an unknown game");
        c.banner_.games.push_back(slot);
    }

    const auto consentFile = dataDir / "consent.json";
    const json consent = readJson(consentFile);
    Reader t{consentFile, "the top level"};
    c.consent_ = {t.text(consent, "text_msg"), t.text(consent, "learn_more_msg"), t.text(consent, "okay_button_msg")};

    c.policyPage_ = readFile(dataDir / "privacy.mobile.html");
    return c;
}

// The pointer leads into this catalogue's own list and is valid only while that list lives
// unchanged; an unknown id gives null.
const Game* Catalogue::find(int idGame) const {
    for (const Game& g : games_)
        if (g.idGame == idGame) return &g;
    return nullptr;
}

// A refused name and a file that cannot be opened give the same empty result, so the caller cannot
// tell them apart.
std::optional<std::string> Catalogue::image(const std::string& name) const {
    if (!isPlainFileName(name)) return std::nullopt;
    std::ifstream in(imageDir_ / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace devserver
