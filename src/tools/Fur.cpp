#include "tools/Fur.h"

#include <algorithm>

#include "runtime/assets/ClassRegistry.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<Fur>("Fur");
constexpr double kFade = 0.15;
} // namespace

void Fur::constructed() {
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Fur::onEnterFrame));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &Fur::onRemoved));
}

void Fur::onEnterFrame() {
    setAlpha(m_isDown ? std::min(1.0, alpha() + kFade) : std::max(0.0, alpha() - kFade));
}

void Fur::onRemoved(rt::Event& event) {
    if (event.target().get() == this) dispose();
}

void Fur::dispose() {
    removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &Fur::onEnterFrame));
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &Fur::onRemoved));
}

} // namespace game
