#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/DisplayObject.h"

namespace rt {

struct FrameLabel {
    std::string name;
    int frame; // from 1
};

// Properties a keyframe gives its child.
struct ChildProps {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
};

// One child placed over a span of frames. While the playhead stays inside [firstFrame, lastFrame]
// it is the same object; its keyframes set its properties as the playhead reaches them
// (interpolated towards the next keyframe when `tween` is set).
struct Placement {
    struct Keyframe {
        int frame; // first frame of this keyframe, from 1
        ChildProps props;
        bool tween = false;
    };
    std::string name; // instance name, may be empty
    std::function<std::shared_ptr<DisplayObject>()> create;
    // Optional, preferred over `create`: builds the child with its instance name and placed
    // properties already set, so that a linked class's constructed() sees where it stands.
    std::function<std::shared_ptr<DisplayObject>(const std::string& name, const ChildProps& props)> createPlaced;
    std::vector<Keyframe> keyframes; // sorted by frame; the first is the span's start
    int lastFrame = 1;               // inclusive end of the span
    int firstFrame() const { return keyframes.empty() ? 1 : keyframes.front().frame; }
};

// A clip's frames: count, labels and placements in stacking order (bottom first). Shared by every
// instance of a symbol.
struct Timeline {
    int totalFrames = 1;
    std::vector<FrameLabel> labels;
    std::vector<Placement> placements;
};

} // namespace rt
