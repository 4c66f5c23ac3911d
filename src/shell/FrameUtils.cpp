/*
 * Attaches actions to clip frames through the clip's own frame scripts. The label form only finds
 * the frame and hands over to the numbered form, which checks the range.
 */
#include "shell/FrameUtils.h"

#include "runtime/core/Log.h"

namespace game {

void FrameUtils::frameHandler(const std::shared_ptr<rt::MovieClip>& clip, const std::string& label,
                              std::shared_ptr<IHandlerAction> action) {
    if (!clip) return;
    const int frame = clip->frameOfLabel(label);
    // Zero or less counts as "label not found", since real frames start at 1.
    if (frame <= 0) {
        rt::trace("frameHandler: no frame labelled " + label + " in " + clip->name());
        return;
    }
    // A label on frame 5 becomes index 4.
    frameHandler(clip, frame - 1, std::move(action));
}

void FrameUtils::frameHandler(const std::shared_ptr<rt::MovieClip>& clip, int frameFrom0,
                              std::shared_ptr<IHandlerAction> action) {
    if (!clip || !action) return;
    if (frameFrom0 < 0 || frameFrom0 >= clip->totalFrames()) {
        rt::trace("frameHandler: no frame " + std::to_string(frameFrom0) + " in " + clip->name());
        return;
    }
    // The script keeps the action, never the clip: a clip's scripts live inside the clip.
    clip->addFrameScript(frameFrom0, [action] { action->excute(); });
}

} // namespace game
