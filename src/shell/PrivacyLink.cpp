#include "shell/PrivacyLink.h"

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Log.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<PrivacyLink>("PrivacyLink");
}

void PrivacyLink::constructed() {
    setButtonMode(true);
    addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &PrivacyLink::onMouseDown));
}

void PrivacyLink::onMouseDown(rt::Event&) {
    // The privacy screen joins with the publisher's privacy service:
    // PrivacyPolicy::INS().show(parent()). Until then the press is only logged.
    rt::trace("privacy screen: not available in this build");
}

} // namespace game
