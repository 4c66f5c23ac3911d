/*
 * Looks the shine up afresh on each call through two nested children; if either is absent it logs
 * and plays nothing.
 */
#include "tools/Waterstain.h"

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Log.h"

namespace game {

void Waterstain::show() {
    auto outer = getChildAs<rt::MovieClip>("a");
    auto shine = outer ? outer->getChildAs<rt::MovieClip>("a") : nullptr;
    if (!shine) {
        rt::trace("Waterstain: no shine a.a");
        return;
    }
    shine->gotoAndPlay(1);
}

} // namespace game
