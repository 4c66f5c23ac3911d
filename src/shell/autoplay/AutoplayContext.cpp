/*
 * Finds display objects under the main clip and turns positions or objects into pointer input.
 * Input goes through the recorder when one is set and otherwise straight to the runtime's pointer,
 * so a strategy plays the same way in both cases. A click on an object passes through its centre,
 * then press and release.
 */
#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Pointer.h"
#include "runtime/core/Stage.h"
#include "shell/autoplay/AutoplayStrategy.h"
#include "shell/autoplay/InputScript.h"

namespace game {

std::shared_ptr<rt::DisplayObject> AutoplayContext::find(const std::string& path) const {
    if (!main) return nullptr;
    std::shared_ptr<rt::DisplayObject> at = main;
    size_t start = 0;
    // With "a.b" the first round looks up "a", the second starts at 2 and looks up "b", and
    // finding no further dot ends the loop.
    while (start <= path.size()) {
        const size_t dot = path.find('.', start);
        const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        auto container = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(at);
        if (!container) return nullptr;
        at = container->getChildByName(part);
        if (!at) return nullptr;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return at;
}

rt::Point AutoplayContext::centreOf(const rt::DisplayObject& object) const {
    const auto bounds = object.getBounds(&runtime.stage());
    return {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
}

void AutoplayContext::move(double x, double y) {
    if (input) input->give({0, InputEvent::Kind::Move, x, y, 0});
    else runtime.pointer().move(x, y);
}
void AutoplayContext::press(double x, double y) {
    // The pointer reaches the spot before it goes down, so a recording holds a Move ahead of each
    // Down.
    move(x, y);
    if (input) input->give({0, InputEvent::Kind::Down, x, y, 0});
    else runtime.pointer().down(x, y);
}
void AutoplayContext::release(double x, double y) {
    if (input) input->give({0, InputEvent::Kind::Up, x, y, 0});
    else runtime.pointer().up(x, y);
}
void AutoplayContext::click(double x, double y) {
    press(x, y);
    release(x, y);
}
void AutoplayContext::click(const rt::DisplayObject& object) {
    const auto p = centreOf(object);
    click(p.x, p.y);
}
bool AutoplayContext::pointerDown() const { return runtime.pointer().isDown(); }

} // namespace game
