#pragma once
#include <memory>
#include <string>

namespace rt {
class Runtime;
}

namespace game {

class GameMain;

// After the finale (PUPPY_AUTOPLAY_MOREGAMES set): opens the more-games panel from the finale's
// button, scrolls it, chooses a game (the link is recorded, never opened), leaves the application
// and comes back, and closes the panel. Returns the exit code: 0 when the panel closed again.
int tourMoreGames(rt::Runtime& runtime, const std::shared_ptr<GameMain>& game, const std::string& snapshotDir);

} // namespace game
