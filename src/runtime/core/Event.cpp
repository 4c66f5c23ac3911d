/*
 * Constructs the base and mouse events, moving their type strings into place.
 */
#include "runtime/core/Event.h"

namespace rt {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

// Passes false for cancelable, so preventDefault() has no effect on mouse events.
MouseEvent::MouseEvent(std::string type, bool bubbles, double stageX, double stageY, double localX, double localY,
                       bool buttonDown)
    : Event(std::move(type), bubbles, false), stageX_(stageX), stageY_(stageY), localX_(localX), localY_(localY),
      buttonDown_(buttonDown) {}

} // namespace rt
