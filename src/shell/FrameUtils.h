#pragma once
#include <memory>
#include <string>

#include "common/HandlerAction.h"
#include "runtime/core/MovieClip.h"

namespace game {

// Runs an action when a clip shows a frame. A later registration for the same clip and frame
// replaces the earlier one; a registration stays in force after its action has run.
class FrameUtils {
public:
    // By label. An unknown label is logged and nothing is registered.
    static void frameHandler(const std::shared_ptr<rt::MovieClip>& clip, const std::string& label,
                             std::shared_ptr<IHandlerAction> action);
    // By frame number counted from 0 (totalFrames - 1 is the last frame).
    static void frameHandler(const std::shared_ptr<rt::MovieClip>& clip, int frameFrom0,
                             std::shared_ptr<IHandlerAction> action);
};

} // namespace game
