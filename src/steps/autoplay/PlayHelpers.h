#pragma once
// What the scene players share.
#include "runtime/core/DisplayObject.h"
#include "shell/autoplay/AutoplayStrategy.h"

namespace game {

// The scene-change veil takes clicks for 1.5 s.
inline constexpr double kVeilMs = 1600;

inline bool behindVeil(const AutoplayContext& c) { return c.sceneMs < kVeilMs; }

// An object's origin in stage coordinates.
inline rt::Point originOf(const rt::DisplayObject& object) { return object.localToGlobal({0, 0}); }

} // namespace game
