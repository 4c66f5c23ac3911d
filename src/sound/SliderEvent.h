/*
 * Carries what a slider reports to its listeners: the value, what was clicked, which kind of input
 * caused it and a key code. The string constants serve as the vocabulary for those fields, and
 * nothing can be changed through the accessors after construction.
 */
#pragma once
#include <string>

#include "runtime/core/Event.h"

namespace game {

struct SliderEventClickTarget {
    static constexpr const char* THUMB = "thumb";
    static constexpr const char* TRACK = "track";
};

struct InteractionInputType {
    static constexpr const char* MOUSE = "mouse";
    static constexpr const char* KEYBOARD = "keyboard";
};

struct SliderDirection {
    static constexpr const char* HORIZONTAL = "horizontal";
    static constexpr const char* VERTICAL = "vertical";
};

// Does not bubble, cannot be cancelled.
class SliderEvent : public rt::Event {
public:
    static constexpr const char* CHANGE = "change";
    static constexpr const char* THUMB_DRAG = "thumbDrag";
    static constexpr const char* THUMB_PRESS = "thumbPress";
    static constexpr const char* THUMB_RELEASE = "thumbRelease";

    // The click target comes before the input type; both are strings, so swapping them still
    // compiles. The key code stays 0 unless one is given.
    SliderEvent(std::string type, double value, std::string clickTarget, std::string triggerEvent,
                int keyCode = 0)
        : rt::Event(std::move(type), false, false), m_value(value), m_clickTarget(std::move(clickTarget)),
          m_triggerEvent(std::move(triggerEvent)), m_keyCode(keyCode) {}

    double value() const { return m_value; }
    const std::string& clickTarget() const { return m_clickTarget; }
    const std::string& triggerEvent() const { return m_triggerEvent; }
    int keyCode() const { return m_keyCode; }
    // Returns a full copy by value, base event included.
    SliderEvent clone() const { return *this; }
    std::string toString() const;

private:
    double m_value;
    std::string m_clickTarget;
    std::string m_triggerEvent;
    int m_keyCode;
};

} // namespace game
