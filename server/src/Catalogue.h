#pragma once
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace devserver {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One promoted game of the publisher.
struct Game {
    int idGame = 0;
    int campaignId = 0;      // its more-games campaign
    std::string key;         // its own game key, matched against installed_games
    std::string title;
    std::string icon;        // file name in the image folder
    std::string iconLastUpdate;
    std::string marketUrl;
    int priority = 0;
    int featured = 0;
};

struct BannerSlot {
    int campaignId = 0;
    int idGame = 0;
};

struct BannerCampaign {
    std::string imageH; // backgrounds, file names in the image folder
    std::string imageV;
    int version = 2;
    int align = 0;
    std::vector<BannerSlot> games; // carousel order; installed games are left out when answering
};

struct ConsentTexts {
    std::string textMsg;
    std::string learnMoreMsg;
    std::string okayButtonMsg;
};

// The data folder: catalogue.json, consent.json, privacy.mobile.html and images/.
class Catalogue {
public:
    // Throws DataError naming the file and what is wrong.
    static Catalogue load(const std::filesystem::path& dataDir);

    const std::vector<Game>& games() const { return games_; }
    const Game* find(int idGame) const;
    const BannerCampaign& banner() const { return banner_; }
    const ConsentTexts& consent() const { return consent_; }
    const std::string& policyPage() const { return policyPage_; }
    // The bytes of an image, or nothing for a name outside the folder or a missing file.
    std::optional<std::string> image(const std::string& name) const;

private:
    std::filesystem::path imageDir_;
    std::vector<Game> games_;
    BannerCampaign banner_;
    ConsentTexts consent_;
    std::string policyPage_;
};

// A file name that cannot leave its folder: letters, digits, '.', '_' and '-', not starting with '.'.
bool isPlainFileName(const std::string& name);

} // namespace devserver
