/*
 * Holds the promoted games by pair in _dicList and their order on screen in _viewList, and keeps
 * them in step with disk, server and panel. At construction the cached list fills both; a server
 * answer then adds or replaces records, rewrites the cached list when something differs, and
 * redraws. For an icon not yet held the disk is tried first, the queue downloads what is missing,
 * and iconDownloaded stores the result. Within a run neither container loses a pair, so an index
 * the view holds keeps meaning the same game.
 */
#include "corvane/moregames/MoreGamesApp.h"

#include <algorithm>

#include "corvane/Corvane.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Log.h"
#include "runtime/core/DisplayObject.h"
#include "runtime/core/Event.h"
#include "runtime/core/Stage.h"
#include "runtime/render/Bitmap.h"

namespace corvane {

namespace {

std::shared_ptr<GameInfo> fromListGame(const ListGame& g) {
    auto info = std::make_shared<GameInfo>();
    // Copies just the list's part; the icon fields keep their defaults, so the record starts as
    // not loaded and untried.
    static_cast<ListGame&>(*info) = g;
    return info;
}

bool contains(const std::vector<std::string>& list, const std::string& pair) {
    return std::find(list.begin(), list.end(), pair) != list.end();
}

} // namespace

std::unique_ptr<ListConsumer> makeMoreGamesApp(const std::string& key, GameClick click) {
    return std::make_unique<MoreGamesApp>(key, std::move(click));
}

MoreGamesApp::MoreGamesApp(std::string gameKey, GameClick click)
    : _gameKey(std::move(gameKey)), _click(std::move(click)), _cache(_gameKey) {
    // The queue and the view must exist before loadListFromDisk, which queues icons and redraws.
    _icons = IconLoaderQueue::create({[this] { redrawView(); }, [this](const auto& game) { iconDownloaded(game); }});
    if (rt::Library::hasSymbol(View::SKIN)) {
        _view = View::create(
            *this, [this](const GameInfo& game) { if (_click) _click(game); },
            [] { Corvane::DISPACHER().dispatchEvent(rt::Event(Corvane::MOREAPPS_DISMISSED)); });
    } else {
        rt::trace("[Corvane] the more-games panel has no skin: it is not shown");
    }
    loadListFromDisk();
}

MoreGamesApp::~MoreGamesApp() = default;

void MoreGamesApp::loadListFromDisk() {
    for (const auto& pair : _cache.readList()) {
        if (_dicList.count(pair)) continue; // listed twice
        auto info = _cache.readInfo(pair); // checks the pair before it names a folder
        // A pair whose record cannot be read stays out of both containers, so a later server
        // answer treats it as new.
        if (!info) continue;
        auto game = std::make_shared<GameInfo>(*info);
        if (game->icon_loaded) loadIconFromDisk(game);
        else _icons->toIconLoaderNeedArr(game);
        _dicList[pair] = game;
        _viewList.push_back(pair);
    }
    Corvane::setMoreGamesEnable(!_viewList.empty());
    redrawView();
}

// Callers pass a record marked icon_loaded; without bytes the mark is taken back, since the queue
// refuses records that carry it.
void MoreGamesApp::loadIconFromDisk(const std::shared_ptr<GameInfo>& game) {
    auto bytes = _cache.readIcon(game->pair());
    if (!bytes) {
        game->icon_loaded = false;
        _icons->toIconLoaderNeedArr(game);
        return;
    }
    _icons->loadBmd(game, *bytes);
}

void MoreGamesApp::newGamesListFromServer(const ListAnswer& list) {
    std::vector<std::string> newPairs;
    bool changed = false;
    // A negative total becomes 0; cast to size_t as it stands, it would let the whole list
    // through.
    int total = std::max(0, list.total);
    for (size_t i = 0; i < list.games.size() && i < static_cast<size_t>(total); ++i) {
        auto game = fromListGame(list.games[i]);
        std::string pair = game->pair();
        if (!parsePair(pair) || contains(newPairs, pair)) continue;
        newPairs.push_back(pair);
        auto it = _dicList.find(pair);
        if (it == _dicList.end() || !it->second) {
            changed = true;
            _dicList[pair] = game;
            // Marked as loaded on trial: another game may have left this icon in the shared
            // folder, and loadIconFromDisk clears the mark when it is not there.
            game->icon_loaded = true;
            loadIconFromDisk(game);
        } else if (isNewVersion(game->icon_last_update, it->second->icon_last_update) ||
                   game->featured != it->second->featured) {
            changed = true;
            // The new record replaces the old one whole and starts without a picture, so the icon
            // is downloaded again even if one was held.
            it->second = game;
            _icons->toIconLoaderNeedArr(game);
        }
    }
    // A held game the server no longer lists counts as a change: it is left out of the list
    // written below but stays on show in this run.
    for (const auto& [pair, game] : _dicList)
        if (!game || !contains(newPairs, pair)) changed = true;
    // A list that promises games and holds none that can be used is garbage: the cache keeps its list.
    bool unusable = newPairs.empty() && list.total > 0;
    // A total of 3 with no valid pair writes nothing, while a total of 0 can write an empty list.
    if (changed && !unusable) _cache.writeList(newPairs);
    for (const auto& pair : newPairs)
        if (!contains(_viewList, pair)) _viewList.push_back(pair);
    redrawView();
}

void MoreGamesApp::iconDownloaded(const std::shared_ptr<GameInfo>& game) {
    // A record replaced meanwhile by a newer one is not cached over it.
    auto it = _dicList.find(game->pair());
    if (it == _dicList.end() || it->second != game) return;
    // icon_loaded is already true here, so the next start looks for the picture on disk; if it is
    // not there, loadIconFromDisk queues a download.
    _cache.writeInfo(*game);
    if (game->icon_bmp && game->icon_bmp->bitmapData()) _cache.writeIcon(game->pair(), *game->icon_bmp->bitmapData());
}

std::shared_ptr<GameInfo> MoreGamesApp::getGameInfo(int index) const {
    // An index outside the list gives null, which the view answers by hiding the row.
    if (index < 0 || static_cast<size_t>(index) >= _viewList.size()) return nullptr;
    auto it = _dicList.find(_viewList[static_cast<size_t>(index)]);
    return it == _dicList.end() ? nullptr : it->second;
}

void MoreGamesApp::show(const std::shared_ptr<rt::DisplayObject>& holder) {
    if (!holder || !_view) return;
    if (auto stage = holder->stage()) _view->show(stage);
}

bool MoreGamesApp::hide() {
    if (!_view) return false;
    // Read before setVisible(false), which takes the clip off the stage; the event goes out just
    // for a panel that was open.
    bool wasVisible = _view->visible();
    if (wasVisible) Corvane::DISPACHER().dispatchEvent(rt::Event(Corvane::MOREAPPS_DISMISSED));
    _view->setVisible(false);
    return wasVisible;
}

bool MoreGamesApp::isOpen() const { return _view && _view->visible(); }

void MoreGamesApp::redrawView() {
    if (_view) _view->redraw(_viewList);
}

} // namespace corvane
