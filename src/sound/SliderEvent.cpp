/*
 * Builds a one-line text form of a slider event for reading in output, with flags written as true
 * or false and strings in quotes.
 */
#include "sound/SliderEvent.h"

#include <sstream>

namespace game {

std::string SliderEvent::toString() const {
    std::ostringstream out;
    out << "[SliderEvent type=\"" << type() << "\" value=" << m_value << " bubbles=" << (bubbles() ? "true" : "false")
        << " cancelable=" << (cancelable() ? "true" : "false") << " keyCode=" << m_keyCode << " triggerEvent=\""
        << m_triggerEvent << "\" clickTarget=\"" << m_clickTarget << "\"]";
    return out.str();
}

} // namespace game
