/*
 * Brings icon pictures into game records along two paths that share one table of running loaders.
 * Cached bytes go through loadBmd to decoded. A record with no usable picture goes through
 * toIconLoaderNeedArr into a waiting list, which ef counts down each frame until startLoadIcon
 * asks the server and iconLoadedFromServer takes the answer. A failed decode crosses from the
 * first path to the second. A record stays on the waiting list while its download runs, so the
 * timer alone drives the retries.
 */
#include "corvane/moregames/IconLoaderQueue.h"

#include <algorithm>

#include "corvane/construct/PictureLimits.h"
#include "corvane/construct/PictureName.h"
#include "runtime/assets/Loader.h"
#include "runtime/core/Event.h"

namespace corvane {

namespace {
const char* const KEY = "corvane.icon";
} // namespace

std::shared_ptr<IconLoaderQueue> IconLoaderQueue::create(Hooks hooks) {
    auto queue = std::make_shared<IconLoaderQueue>(std::move(hooks));
    queue->addEventListener(rt::Event::ENTER_FRAME, rt::Listener(queue.get(), &IconLoaderQueue::ef));
    return queue;
}

IconLoaderQueue::IconLoaderQueue(Hooks hooks) : _hooks(std::move(hooks)) {}

bool IconLoaderQueue::queued(const GameInfo* game) const {
    return std::any_of(_iconLoaderNeedArr.begin(), _iconLoaderNeedArr.end(), [&](const auto& g) { return g.get() == game; });
}

std::vector<IconLoaderQueue::Loading>::iterator IconLoaderQueue::find(const rt::Loader* loader) {
    return std::find_if(_iconLoaderLoadingNowDic.begin(), _iconLoaderLoadingNowDic.end(),
                        [&](const Loading& l) { return l.loader.get() == loader; });
}

void IconLoaderQueue::loadBmd(const std::shared_ptr<GameInfo>& game, const std::string& bytes) {
    auto loader = std::make_shared<rt::Loader>();
    loader->setLimit(PictureLimits::icon());
    // The listeners hold a raw pointer, used just to find the table entry; a shared_ptr kept in
    // the loader's own listener would make the loader own itself.
    const rt::Loader* raw = loader.get();
    auto self = selfAs<IconLoaderQueue>();
    loader->addEventListener(rt::Event::COMPLETE, rt::Listener::function(self, KEY, [this, raw](rt::Event&) { decoded(raw, true); }));
    loader->addEventListener(rt::ErrorEvent::IO_ERROR, rt::Listener::function(self, KEY, [this, raw](rt::Event&) { decoded(raw, false); }));
    // Entered before loadBytes, so decoded finds the entry however soon the result comes.
    _iconLoaderLoadingNowDic.push_back({loader, game, true});
    loader->loadBytes(bytes);
}

void IconLoaderQueue::decoded(const rt::Loader* loader, bool ok) {
    auto it = find(loader);
    if (it == _iconLoaderLoadingNowDic.end()) return;
    // A copy, because erase invalidates the iterator and may drop the last owner of the loader
    // whose event is being handled.
    Loading done = *it;
    _iconLoaderLoadingNowDic.erase(it);
    auto picture = ok && done.loader->content() ? done.loader->content()->bitmapData() : nullptr;
    if (picture) {
        done.game->icon_bmp = std::make_shared<rt::Bitmap>(picture, true);
        if (_hooks.redraw) _hooks.redraw();
    } else {
        // Cleared first: toIconLoaderNeedArr turns away a record still marked as loaded.
        done.game->icon_loaded = false;
        toIconLoaderNeedArr(done.game);
    }
}

void IconLoaderQueue::toIconLoaderNeedArr(const std::shared_ptr<GameInfo>& game) {
    if (game->icon_loaded || queued(game.get())) return;
    _iconLoaderNeedArr.push_back(game);
    // The size includes the record just added: the first waits (1 + 1) * 30 * 0.5 = 30 frames, the
    // second 45, the third 60.
    game->icon_load_timer = static_cast<int>((1 + _iconLoaderNeedArr.size()) * ICON_LOADER_DELAY * 0.5);
}

void IconLoaderQueue::ef() {
    // Walked from the back, so that erasing entry i leaves the entries still to be visited in
    // place.
    for (size_t i = _iconLoaderNeedArr.size(); i-- > 0;) {
        auto game = _iconLoaderNeedArr[i];
        if (game->icon_loaded) {
            _iconLoaderNeedArr.erase(_iconLoaderNeedArr.begin() + static_cast<long>(i));
            continue;
        }
        if (--game->icon_load_timer > 0) continue;
        game->icon_load_try += 1;
        // Set before the result is known, so a silent failure is tried again: a lone record is
        // asked for 30, 60, 120 and 210 frames after queueing.
        game->icon_load_timer = game->icon_load_try * ICON_LOADER_DELAY;
        startLoadIcon(game);
    }
}

void IconLoaderQueue::startLoadIcon(const std::shared_ptr<GameInfo>& game) {
    // A retry takes over the loader of the last attempt; a disk entry is passed over, since its
    // listeners lead to decoded.
    auto it = std::find_if(_iconLoaderLoadingNowDic.begin(), _iconLoaderLoadingNowDic.end(),
                           [&](const Loading& l) { return l.game == game && !l.fromDisk; });
    std::shared_ptr<rt::Loader> loader;
    if (it != _iconLoaderLoadingNowDic.end()) {
        loader = it->loader;
    } else {
        loader = std::make_shared<rt::Loader>();
        loader->setLimit(PictureLimits::icon());
        const rt::Loader* raw = loader.get();
        auto self = selfAs<IconLoaderQueue>();
        // A failed download is not reported: the timer tries again.
        loader->addEventListener(rt::Event::COMPLETE,
                                 rt::Listener::function(self, KEY, [this, raw](rt::Event&) { iconLoadedFromServer(raw); }));
        _iconLoaderLoadingNowDic.push_back({loader, game, false});
    }
    auto address = pictureAddress(game->icon_url);
    if (!address) return; // never anything but a web address
    // Drops an attempt still running, so the loader carries one download at a time.
    loader->close();
    loader->load(rt::URLRequest(*address));
}

void IconLoaderQueue::iconLoadedFromServer(const rt::Loader* loader) {
    auto it = find(loader);
    if (it == _iconLoaderLoadingNowDic.end()) return;
    Loading done = *it;
    _iconLoaderLoadingNowDic.erase(it);
    std::erase(_iconLoaderNeedArr, done.game);
    auto picture = done.loader->content() ? done.loader->content()->bitmapData() : nullptr;
    if (done.game->icon_loaded || !picture) return;
    // Set before the downloaded hook, which writes the record with this flag to the cache.
    done.game->icon_loaded = true;
    done.game->icon_bmp = std::make_shared<rt::Bitmap>(picture, true);
    if (_hooks.downloaded) _hooks.downloaded(done.game);
    if (_hooks.redraw) _hooks.redraw();
}

} // namespace corvane
