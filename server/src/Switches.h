#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

// How the consent check answers.
enum class ConsentMode { Yes, No, NoAns, NoTexts, NoOkay, NoLink };

// Kinds of broken answer the garbage fault produces.
enum class GarbageKind { Any, Short, NotJson, Types, Total, NegativeTotal, Ids };

// Changes to one catalogue game, as a server would make them between two starts of the client.
struct GameEdit {
    std::optional<std::string> title;
    std::optional<std::string> iconLastUpdate;
    std::optional<int> featured;
    bool dropped = false;
};

// Everything a test may flip while the server runs: the answers' variants and the fault rates.
struct Switches {
    int bannerVersion = 2;
    int bannerAlign = 0;
    ConsentMode consent = ConsentMode::Yes;
    int games = 12;              // games in the more-games list, at most the catalogue's
    bool rejectKey = false;      // the authorisation says success false whatever the key
    double failRate = 0;
    double garbageRate = 0;
    GarbageKind garbageKind = GarbageKind::Any;
    int delayMs = 0;
    std::string faultOnly; // faults hit only addresses containing this text; empty: every address
    std::map<int, GameEdit> edits; // by id_game
};

// Sets one switch from its name and text value (the command line's names without the dashes;
// per-game edits are named "title.ID", "icon-stamp.ID", "featured.ID" and "drop.ID").
// Returns an error message, empty on success.
std::string applySwitch(Switches& switches, const std::string& name, const std::string& value);
bool isSwitch(const std::string& name);
std::string describe(const Switches& switches); // a JSON object of every switch

// The switches shared by the request threads.
class SwitchBoard {
public:
    explicit SwitchBoard(Switches initial) : switches_(std::move(initial)) {}

    Switches get() const {
        std::lock_guard lock(mutex_);
        return switches_;
    }
    // All or nothing: the first bad pair is reported and nothing changes.
    std::string apply(const std::multimap<std::string, std::string>& pairs);

private:
    mutable std::mutex mutex_;
    Switches switches_;
};

} // namespace devserver
