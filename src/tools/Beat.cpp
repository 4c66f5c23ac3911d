/*
 * Plays a swat and removes the flies it strikes. startSkill() restarts the swing and hooks two
 * frames: runHit() tests the flies on the strike frame, and endHandler() returns the clip to rest.
 */
#include "tools/Beat.h"

#include "common/HandlerAction.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Log.h"
#include "runtime/time/Delayed.h"
#include "shell/FrameUtils.h"
#include "tools/HouseFly.h"

namespace game {

void Beat::constructed() { gotoAndStop(1); }

void Beat::startSkill() {
    gotoAndPlay(1);
    // Registered again on every swing: the hooks must fire once per pass.
    auto me = std::static_pointer_cast<Beat>(shared_from_this());
    FrameUtils::frameHandler(me, "hit", HandlerAction::make(rt::whileAlive(this, &Beat::runHit)));
    FrameUtils::frameHandler(me, totalFrames() - 1, HandlerAction::make(rt::whileAlive(this, &Beat::endHandler)));
}

// Tests each listed fly against the head as it stands on this frame, so one swing can strike
// several.
void Beat::runHit() {
    auto head = getChildByName("gr");
    if (!head) {
        rt::trace("Beat: no head gr");
        return;
    }
    if (!m_flyList) return;
    auto& flies = *m_flyList;
    for (size_t i = 0; i < flies.size();) {
        // This copy of the pointer keeps the fly alive after erase(). Listeners to the event
        // already see the shorter list.
        auto fly = flies[i];
        if (fly && fly->hitTestObject(*head)) {
            flies.erase(flies.begin() + static_cast<std::ptrdiff_t>(i));
            fly->dispose();
            rt::Event change(rt::Event::CHANGE);
            dispatchEvent(change);
        } else {
            ++i; // a removal moves the next fly into this place
        }
    }
}

void Beat::endHandler() { gotoAndStop(1); }

} // namespace game
