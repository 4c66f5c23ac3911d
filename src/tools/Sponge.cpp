#include "tools/Sponge.h"

#include "runtime/assets/ClassRegistry.h"
#include "sound/MusicController.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<Sponge>("Sponge");
}

void Sponge::onTick() {
    lean();
    if (m_isMouseDown && movedFar()) {
        ++m_num;
        if (m_num % 3 == 0) MusicController::current()->playSound(SOUND, 1);
    }
}

} // namespace game
