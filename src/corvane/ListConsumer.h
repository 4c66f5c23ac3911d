#pragma once
#include <functional>
#include <memory>
#include <string>

#include "corvane/Answers.h"

namespace rt {
class DisplayObject;
}

namespace corvane {

// The facade's click function: dispatches "moreAppsClicked", opens the store link, reports.
using GameClick = std::function<void(const ListGame& game)>;

// What the facade hands the more-games lists to and asks to show the panel. Created once by
// `Corvane::init` through the installed factory.
class ListConsumer {
public:
    virtual ~ListConsumer() = default;

    // At least one game can be shown (from the disk cache or a server list).
    virtual bool hasGames() const = 0;
    // A list from the server, to merge with what the consumer already holds.
    virtual void newGamesListFromServer(const ListAnswer& list) = 0;
    // Shows the panel over the whole stage of the holder.
    virtual void show(const std::shared_ptr<rt::DisplayObject>& holder) = 0;
    // Makes the panel invisible; if it was visible, dispatches Corvane::MOREAPPS_DISMISSED and
    // returns true.
    virtual bool hide() = 0;
    virtual bool isOpen() const = 0;
};

using ListConsumerFactory =
    std::function<std::unique_ptr<ListConsumer>(const std::string& key, GameClick click)>;

// The library's default consumer (DefaultListConsumer.cpp).
std::unique_ptr<ListConsumer> makeDefaultListConsumer(const std::string& key, GameClick click);

// Stand-in until a panel exists: keeps the last list, "opens" without drawing, logs.
class ListKeeper : public ListConsumer {
public:
    bool hasGames() const override { return !games_.empty(); }
    void newGamesListFromServer(const ListAnswer& list) override;
    void show(const std::shared_ptr<rt::DisplayObject>& holder) override;
    bool hide() override;
    bool isOpen() const override { return open_; }
    const std::vector<ListGame>& games() const { return games_; }

private:
    std::vector<ListGame> games_;
    bool open_ = false;
};

} // namespace corvane
