#pragma once
#include <memory>
#include <string>

#include "common/DataVo.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Pointer.h"
#include "runtime/core/Sprite.h"

namespace game::detail {

// A required child of a scene's frame: missing art is logged, and the scene goes on without it.
template <class T>
std::shared_ptr<T> requiredChild(const std::shared_ptr<rt::MovieClip>& main, const std::string& name) {
    auto child = main ? main->getChildAs<T>(name) : nullptr;
    if (!child) rt::trace("missing child \"" + name + "\" on frame " + std::to_string(main ? main->currentFrame() : 0));
    return child;
}

// Shows the chosen puppy's frame on a pet clip.
inline void showPetFrame(const std::shared_ptr<rt::MovieClip>& pet) {
    if (!pet) return;
    const int frame = DataVo::petNo();
    if (frame >= 1 && frame <= pet->totalFrames())
        pet->gotoAndStop(frame);
    else
        rt::trace("pet clip has no frame " + std::to_string(frame));
}

// A new instance of a library symbol standing on a stage point, in the coordinates of `into` (the
// caller adds it there); null, logged as "<who>: no <symbol> symbol", when the library lacks it.
inline std::shared_ptr<rt::DisplayObject> symbolAt(const std::string& who, const std::string& symbol,
                                                   const rt::DisplayObject& into, const rt::Point& stagePoint) {
    if (!rt::Library::hasSymbol(symbol)) {
        rt::trace(who + ": no " + symbol + " symbol");
        return nullptr;
    }
    auto object = rt::Library::create(symbol);
    const rt::Point local = into.globalToLocal(stagePoint);
    object->setX(local.x);
    object->setY(local.y);
    return object;
}

// A clip in place of the system pointer: its origin follows the pointer, and presses go through
// it (held under the pointer, it would otherwise swallow every click).
inline void hangOnPointer(const std::shared_ptr<rt::Sprite>& clip) {
    if (clip) {
        clip->setMouseEnabled(false);
        clip->setMouseChildren(false);
        clip->startDrag(true);
    }
    rt::Mouse::hide();
}

} // namespace game::detail
