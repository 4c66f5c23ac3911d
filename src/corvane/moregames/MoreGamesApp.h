#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvane/ListConsumer.h"
#include "corvane/moregames/GameInfo.h"
#include "corvane/moregames/IconLoaderQueue.h"
#include "corvane/moregames/MoreGamesCache.h"
#include "corvane/moregames/View.h"

namespace corvane {

// The more-games panel's controller: merges the server's lists into what it holds, keeps the
// shared disk cache, gets the icons, and shows and hides the view.
class MoreGamesApp : public ListConsumer, public GameSource {
public:
    // Loads the cache at once; icons come on later ticks.
    MoreGamesApp(std::string gameKey, GameClick click);
    ~MoreGamesApp() override;

    bool hasGames() const override { return !_viewList.empty(); }
    void newGamesListFromServer(const ListAnswer& list) override;
    void show(const std::shared_ptr<rt::DisplayObject>& holder) override;
    bool hide() override;
    bool isOpen() const override;

    std::shared_ptr<GameInfo> getGameInfo(int index) const override;
    const std::vector<std::string>& viewList() const { return _viewList; }
    const MoreGamesCache& cache() const { return _cache; }
    IconLoaderQueue& icons() { return *_icons; }
    View* view() { return _view.get(); } // null when the library has no skin

private:
    void loadListFromDisk();
    void loadIconFromDisk(const std::shared_ptr<GameInfo>& game);
    void iconDownloaded(const std::shared_ptr<GameInfo>& game);
    void redrawView();

    std::string _gameKey;
    GameClick _click;
    MoreGamesCache _cache;
    std::map<std::string, std::shared_ptr<GameInfo>> _dicList;
    std::vector<std::string> _viewList;
    std::shared_ptr<IconLoaderQueue> _icons;
    std::shared_ptr<View> _view;
};

// The library's list consumer: the panel.
std::unique_ptr<ListConsumer> makeMoreGamesApp(const std::string& key, GameClick click);

} // namespace corvane
