#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corvane/moregames/GameInfo.h"
#include "runtime/core/EventDispatcher.h"

namespace rt {
class BitmapData;
class Loader;
} // namespace rt

namespace corvane {

// Gets the games' icons into their records: decodes cached bytes, and downloads what is missing
// one record at a time, 15 frames apart, each retry 30 frames later than the one before.
class IconLoaderQueue : public rt::EventDispatcher {
public:
    static constexpr int ICON_LOADER_DELAY = 30; // frames

    struct Hooks {
        std::function<void()> redraw;
        // A downloaded icon was taken: cache the record and the picture.
        std::function<void(const std::shared_ptr<GameInfo>&)> downloaded;
    };

    // Starts the per-frame tick, which runs whether the panel is shown or not.
    static std::shared_ptr<IconLoaderQueue> create(Hooks hooks);
    explicit IconLoaderQueue(Hooks hooks);

    // Decodes an icon read from disk; a picture that does not come out is downloaded instead.
    void loadBmd(const std::shared_ptr<GameInfo>& game, const std::string& bytes);
    void toIconLoaderNeedArr(const std::shared_ptr<GameInfo>& game);
    void ef();

    const std::vector<std::shared_ptr<GameInfo>>& waiting() const { return _iconLoaderNeedArr; }
    bool queued(const GameInfo* game) const;

private:
    struct Loading {
        std::shared_ptr<rt::Loader> loader;
        std::shared_ptr<GameInfo> game;
        bool fromDisk;
    };
    void startLoadIcon(const std::shared_ptr<GameInfo>& game);
    void decoded(const rt::Loader* loader, bool ok);
    void iconLoadedFromServer(const rt::Loader* loader);
    std::vector<Loading>::iterator find(const rt::Loader* loader);

    Hooks _hooks;
    std::vector<std::shared_ptr<GameInfo>> _iconLoaderNeedArr;
    std::vector<Loading> _iconLoaderLoadingNowDic;
};

} // namespace corvane
