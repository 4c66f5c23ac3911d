#include "shell/PrivacyLink.h"

#include "dialogs/PrivacyPolicy.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/io/Http.h"

namespace game {

void PrivacyLink::constructed() {
    setButtonMode(true);
    addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &PrivacyLink::onMouseDown));
    // Offline, a page that never arrived has nothing to show.
    if (!rt::networkOn() && !PrivacyPolicy::INS()->hasText()) setVisible(false);
}

void PrivacyLink::onMouseDown(rt::Event&) {
    std::shared_ptr<rt::DisplayObject> holder = parent();
    PrivacyPolicy::INS()->show(holder ? holder : selfAs<rt::DisplayObject>());
}

} // namespace game
