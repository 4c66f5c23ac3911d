/*
 * Moves the opacity one step a tick towards shown or hidden, clamped to 0 and 1; a full change
 * takes seven ticks.
 */
#include "tools/Fur.h"

#include <algorithm>

#include "runtime/assets/ClassRegistry.h"

namespace game {

namespace {
constexpr double kFade = 0.15;
} // namespace

void Fur::constructed() {
    startTicking();
}

void Fur::onEnterFrame() {
    setAlpha(m_isDown ? std::min(1.0, alpha() + kFade) : std::max(0.0, alpha() - kFade));
}

} // namespace game
