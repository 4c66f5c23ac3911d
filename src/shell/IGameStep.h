#pragma once
#include <memory>

#include "runtime/core/MovieClip.h"
#include "runtime/core/Object.h"

namespace game {

// A scene. It lives from play to dispose; the sequencer makes a fresh one for every visit.
// Scenes are always held in a shared_ptr, so they can own listeners (register in play, not in
// the constructor).
class IGameStep : public rt::Object {
public:
    // Starts the scene on the main clip's current frame.
    virtual void play(std::shared_ptr<rt::MovieClip> main) = 0;
    // Drops every listener; safe to call twice (the scene disposes itself before it sends
    // NEXT_GAME and the sequencer disposes it again).
    virtual void dispose() = 0;
};

} // namespace game
