/*
 * Turns presses on a thumb and a track into a number and keeps the thumb's place in step with it.
 * Pointer input runs through valueAtPointer into applyValue, which snaps, limits and stores the
 * value, may announce it and then places the thumb. setValue takes the same path without a click
 * target or input type, which keeps it silent. A drag listens on the stage, so it goes on when the
 * pointer slips off the thumb. Leaving the stage disposes the slider for good.
 */
#include "sound/Slider.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Event.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "sound/SliderEvent.h"

namespace game {

namespace {
// To the nearest whole number, halves upwards; the tolerance absorbs binary noise such as
// 0.975 * 100 = 97.49999999999999.
double roundHalfUp(double v) { return std::floor(v + 0.5 + 1e-9); }

// Digits after the decimal point in the shortest text of the number (0.05 gives 2).
int decimals(double step) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, step);
    std::string s(text, result.ptr);
    auto exp = s.find_first_of("eE");
    int shift = 0;
    if (exp != std::string::npos) {
        // The exponent moves the decimal point: 1e-05 has no digits after a point and a shift of
        // -5, so 0 + 5 = 5 decimals. For 1e+20 the sum is negative and max makes it 0.
        shift = std::stoi(s.substr(exp + 1));
        s.resize(exp);
    }
    auto dot = s.find('.');
    int digits = dot == std::string::npos ? 0 : static_cast<int>(s.size() - dot - 1);
    return std::max(0, digits - shift);
}

void handCursor(const std::shared_ptr<rt::DisplayObject>& object) {
    if (auto sprite = std::dynamic_pointer_cast<rt::Sprite>(object)) {
        sprite->setButtonMode(true);
        sprite->setUseHandCursor(true);
    }
}
} // namespace

void Slider::constructed() {
    m_track = getChildByName("track");
    m_thumb = getChildByName("thumb");
    // A slider built off the stage waits for ADDED_TO_STAGE; onAddedToStage then drops that
    // listener and installs once.
    if (stage())
        install();
    else
        addEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &Slider::onAddedToStage));
}

void Slider::onAddedToStage() {
    removeEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &Slider::onAddedToStage));
    install();
}

void Slider::install() {
    // m_installed prevents a second set of listeners, and m_retired keeps a disposed slider from
    // coming back to life.
    if (m_installed || m_retired) return;
    m_installed = true;
    handCursor(m_track);
    handCursor(m_thumb);
    if (m_thumb) m_thumb->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &Slider::onThumbDown));
    if (m_track) m_track->addEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &Slider::onTrackClick));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &Slider::onRemovedFromStage));
    placeThumb();
}

void Slider::onRemovedFromStage() { dispose(); }

void Slider::dispose() {
    m_retired = true;
    removeEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &Slider::onAddedToStage));
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &Slider::onRemovedFromStage));
    if (m_thumb) m_thumb->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &Slider::onThumbDown));
    if (m_track) m_track->removeEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &Slider::onTrackClick));
    // A drag under way has its listeners on the stage, not on this object or its children, so they
    // are removed separately.
    stopFollowing();
    m_installed = false;
}

void Slider::onThumbDown() {
    auto* runtime = rt::Runtime::currentOrNull();
    if (!runtime) return;
    m_dragging = true;
    auto& stage = runtime->stage();
    stage.addEventListener(rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &Slider::onStageMove));
    stage.addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &Slider::onStageUp));
}

void Slider::stopFollowing() {
    // The move and release listeners exist only while m_dragging is set, so a call outside a drag
    // has nothing to remove.
    if (!m_dragging) return;
    m_dragging = false;
    if (auto* runtime = rt::Runtime::currentOrNull()) {
        auto& stage = runtime->stage();
        stage.removeEventListener(rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &Slider::onStageMove));
        stage.removeEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &Slider::onStageUp));
    }
}

void Slider::onStageMove() {
    applyValue(valueAtPointer(), std::string(SliderEventClickTarget::THUMB), std::string(InteractionInputType::MOUSE));
    // Sent for each move, even when snapping leaves the value as it was; CHANGE from applyValue
    // needs a different value.
    announce(SliderEvent::THUMB_DRAG, SliderEventClickTarget::THUMB, InteractionInputType::MOUSE);
}

void Slider::onStageUp() {
    // The drag ends before the listeners are told, so one that disposes the slider finds no drag
    // left to stop. CHANGE follows the release even if the value never moved.
    stopFollowing();
    announce(SliderEvent::THUMB_RELEASE, SliderEventClickTarget::THUMB, InteractionInputType::MOUSE);
    announce(SliderEvent::CHANGE, SliderEventClickTarget::THUMB, InteractionInputType::MOUSE);
}

void Slider::onTrackClick() {
    applyValue(valueAtPointer(), std::string(SliderEventClickTarget::TRACK), std::string(InteractionInputType::MOUSE));
}

double Slider::valueAtPointer() const {
    if (!m_track) return m_value;
    const auto bounds = m_track->getBounds(this);
    if (bounds.width <= 0) return m_value;
    // With a track at x 10, 200 wide, and a range of 0 to 100, a pointer at x 60 gives 50 / 200 *
    // 100 = 25. A pointer beyond the track gives a value outside the range, which applyValue
    // limits.
    return m_minimum + (mouseX() - bounds.x) / bounds.width * (m_maximum - m_minimum);
}

void Slider::applyValue(double v, const std::optional<std::string>& clickTarget,
                        const std::optional<std::string>& inputType) {
    const double old = m_value;
    // Intervals 0 and 1 both mean whole numbers and take the short branch below.
    if (m_snapInterval != 0 && m_snapInterval != 1) {
        // Snapping is done on whole numbers to keep binary fractions out. For interval 0.05 and v
        // 0.37: p = 100, s = 5, n = 37, and 37 / 5 = 7.4 rounds to 7, so v becomes 7 * 5 / 100 =
        // 0.35.
        const double p = std::pow(10.0, decimals(m_snapInterval));
        const double s = roundHalfUp(m_snapInterval * p);
        const double n = roundHalfUp(v * p);
        v = roundHalfUp(n / s) * s / p;
    } else {
        v = roundHalfUp(v);
    }
    // std::clamp needs its bounds in order, so min and max sort them in case the range is
    // reversed. Limiting comes after snapping, so an end of the range can be reached even if it is
    // no multiple of the interval.
    m_value = std::clamp(v, std::min(m_minimum, m_maximum), std::max(m_minimum, m_maximum));
    const bool keyboard = inputType && *inputType == InteractionInputType::KEYBOARD;
    if (m_value != old && ((clickTarget && m_liveDragging) || keyboard))
        announce(SliderEvent::CHANGE, clickTarget.value_or(""), inputType.value_or(""));
    // Placed after the announcement and from m_value, so if a listener sets another value the
    // thumb still ends up there.
    placeThumb();
}

void Slider::setValue(double v) { applyValue(v, std::nullopt, std::nullopt); }

void Slider::setMinimum(double v) {
    m_minimum = v;
    // The value is only pulled up to the new limit; it is neither snapped again nor announced.
    // setMaximum does the same from above.
    if (m_value < m_minimum) m_value = m_minimum;
    placeThumb();
}

void Slider::setMaximum(double v) {
    m_maximum = v;
    if (m_value > m_maximum) m_value = m_maximum;
    placeThumb();
}

void Slider::placeThumb() {
    // Equal limits would divide by zero below, so the thumb then stays where it is.
    if (!m_thumb || !m_track || m_maximum == m_minimum) return;
    const auto bounds = m_track->getBounds(this);
    // The reverse of valueAtPointer: value 25 of 0 to 100 on a track at x 10, 200 wide, gives 10 +
    // 200 * 25 / 100 = 60.
    m_thumb->setX(bounds.x + bounds.width * (m_value - m_minimum) / (m_maximum - m_minimum));
}

void Slider::announce(const char* type, const std::string& clickTarget, const std::string& inputType) {
    SliderEvent event(type, m_value, clickTarget, inputType);
    dispatchEvent(event);
}

} // namespace game
