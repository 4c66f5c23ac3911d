/*
 * Opens the privacy screen on the press itself, without waiting for the release; a link without a
 * parent passes itself as the holder.
 */
#include "shell/PrivacyLink.h"

#include "dialogs/PrivacyPolicy.h"
#include "runtime/assets/ClassRegistry.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<PrivacyLink>("PrivacyLink");
}

void PrivacyLink::constructed() {
    setButtonMode(true);
    addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &PrivacyLink::onMouseDown));
}

void PrivacyLink::onMouseDown(rt::Event&) {
    std::shared_ptr<rt::DisplayObject> holder = parent();
    PrivacyPolicy::INS()->show(holder ? holder : selfAs<rt::DisplayObject>());
}

} // namespace game
