#include "tools/Bubble.h"

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Log.h"

namespace game {

void Bubble::constructed() {
    setShowNum(1);
    // Blobs pile up under the tool; they must never catch the presses meant for the scene.
    setMouseEnabled(false);
    setMouseChildren(false);
}

void Bubble::setShowNum(int n) {
    auto content = getChildAs<rt::MovieClip>("content");
    if (!content || n < 1 || n > content->totalFrames()) {
        rt::trace("Bubble: no foam shape " + std::to_string(n));
        return;
    }
    content->gotoAndStop(n);
    m_showNum = n;
}

void Bubble::remove() {
    if (auto p = parent()) p->removeChild(this);
}

} // namespace game
