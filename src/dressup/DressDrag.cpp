/*
 * Carries an item clip on the pointer from a press to the release, then lets a hit test on the pet
 * decide what the release means. A setData() calls hold(), fills in m_partName and m_partIndex,
 * and ends with startItem(), which depends on all three. The stage's mouse-up reaches the
 * subclass's onRelease(), which calls finish() before testing the pet and sending events.
 * DressItemHelp reports a hit and leaves DataVo alone, while DressIngItemHelp writes DataVo itself
 * on a miss. An object serves one drag, since m_ended is never cleared.
 */
#include "dressup/DressDrag.h"

#include <charconv>
#include <exception>
#include <vector>

#include "common/DataVo.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Pointer.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "shell/SceneChildren.h"
#include "sound/MusicController.h"
#include "sound/MusicNameDefined.h"
#include "ui/ParamEvent.h"

namespace game {

namespace {

// Empty pieces are kept: "p1_" gives "p1" and "", and an empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

// The whole text must be a number that fits: "12" passes, while "12a", an empty text and an
// overflow fail. After "12a" `out` already holds 12, so use it only on true. Negative numbers pass
// here and are stopped by the frame check in startItem().
bool parseIndex(const std::string& text, int32_t& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

std::shared_ptr<rt::Stage> currentStage() {
    rt::Runtime* runtime = rt::Runtime::currentOrNull();
    return runtime ? runtime->stagePtr() : nullptr;
}

} // namespace

bool DressDrag::hold(const std::shared_ptr<rt::DisplayObjectContainer>& container,
                     const std::shared_ptr<rt::MovieClip>& pet, const std::shared_ptr<rt::MovieClip>& pressed,
                     const std::string& missing) {
    m_container = container;
    m_pet = pet;
    m_partMC = pressed;
    if (!pressed) {
        rt::trace(missing);
        return false;
    }
    pressed->setMouseChildren(false);
    return true;
}

bool DressDrag::startItem() {
    // "p2" is drawn by "Item2".
    std::string symbol = m_partName;
    if (!symbol.empty() && symbol.front() == 'p') symbol.erase(0, 1);
    symbol = "Item" + symbol;
    std::shared_ptr<rt::MovieClip> item;
    // A failed creation is only logged here; item stays null and the check below ends the start.
    try {
        item = rt::Library::createAs<rt::MovieClip>(symbol);
    } catch (const std::exception& e) {
        rt::trace(std::string("dress drag: ") + e.what());
    }
    auto container = m_container.lock();
    if (!item || !container) {
        rt::trace("dress drag: no item \"" + symbol + "\"");
        return false;
    }
    // The index is used directly as a frame number, so it must lie between 1 and totalFrames().
    if (m_partIndex < 1 || m_partIndex > item->totalFrames()) {
        rt::trace("dress drag: \"" + symbol + "\" has no frame " + std::to_string(m_partIndex));
        return false;
    }
    item->gotoAndStop(m_partIndex);
    container->addChild(item);
    // The pointer is read in the container's coordinates because the item is now its child.
    item->setX(container->mouseX());
    item->setY(container->mouseY());
    detail::hangOnPointer(item);
    m_item = item;

    // Must follow the placement: the swing starts from the item's x under the pointer, at rest.
    m_swing.follow(item->x());
    m_swing.setVelocity(0);
    item->addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &DressDrag::onEnterFrame));
    // Listening on the stage catches a release away from the item too. m_listening tells dispose()
    // that there is a listener to remove.
    if (auto stage = currentStage()) {
        stage->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &DressDrag::onMouseUp));
        m_listening = true;
    }
    return true;
}

void DressDrag::onEnterFrame() {
    if (!m_item) return;
    m_swing.step(m_item->x());
    m_item->setRotation(m_swing.rotation());
}

void DressDrag::onMouseUp() {
    // The release may end the listener's owner chain (the change event refreshes the panel).
    auto keep = shared_from_this();
    onRelease();
}

// The point is read before dispose(), which removes the item and clears m_item. Without an item it
// is a default point.
rt::Point DressDrag::finish() {
    const rt::Point at = m_item ? m_item->localToGlobal({0, 0}) : rt::Point{};
    dispose();
    return at;
}

// A pet that is gone counts as a miss.
bool DressDrag::onPet(const rt::Point& stagePoint) const {
    auto pet = m_pet.lock();
    return pet && pet->hitTestPoint(stagePoint.x, stagePoint.y, true);
}

void DressDrag::dispose() {
    // Once only: a finished drag disposed again would show its button beside the worn item.
    if (m_ended) return;
    m_ended = true;
    if (m_listening) {
        if (auto stage = currentStage())
            stage->removeEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &DressDrag::onMouseUp));
        m_listening = false;
    }
    // The button returns before any change event is sent, so a refresh on that event can still
    // hide it for a worn item.
    if (auto pressed = m_partMC.lock()) pressed->setVisible(true);
    rt::Mouse::show();
    if (m_item) {
        m_item->removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &DressDrag::onEnterFrame));
        // Only this drag's own hold on the pointer ends here.
        if (rt::Runtime* runtime = rt::Runtime::currentOrNull(); runtime && runtime->pointer().dragged() == m_item)
            m_item->stopDrag();
        if (auto parent = m_item->parent()) parent->removeChild(m_item);
        m_item.reset();
    }
}

// The button's name carries the whole request: "p2_14" becomes category "p2" and index 14, so
// frame 14 of "Item2" is dragged. A name such as "p2_14_1" splits into three pieces and starts
// nothing.
void DressItemHelp::setData(const std::shared_ptr<rt::DisplayObjectContainer>& container,
                            const std::shared_ptr<rt::MovieClip>& pet, const std::shared_ptr<rt::MovieClip>& button) {
    if (!hold(container, pet, button, "DressItemHelp: no button")) return;
    button->setVisible(false);
    const auto pieces = split(button->name(), '_');
    if (pieces.size() != 2) {
        rt::trace("DressItemHelp: \"" + button->name() + "\" is not a category and an item");
        return;
    }
    m_partName = pieces[0];
    if (!parseIndex(pieces[1], m_partIndex)) {
        rt::trace("DressItemHelp: \"" + button->name() + "\" has no item number");
        return;
    }
    startItem();
}

void DressItemHelp::onRelease() {
    const rt::Point at = finish();
    if (onPet(at)) {
        // Goes out before the change event, so a listener can store the item before others redraw
        // from the data.
        ParamEvent event(ParamEvent::PARAM_EVENT, m_partIndex, m_partName);
        dispatchEvent(event);
        MusicController::getInstance()->playSound(MusicNameDefined::btn_click, 1);
    }
    rt::Event change(rt::Event::CHANGE);
    dispatchEvent(change);
}

// The clip's name is the DataVo key. The worn index is read from the data, not from the clip,
// which already stands on frame 1; a category without an entry counts as 1.
void DressIngItemHelp::setData(const std::shared_ptr<rt::DisplayObjectContainer>& container,
                               const std::shared_ptr<rt::MovieClip>& pet, const std::shared_ptr<rt::MovieClip>& part) {
    if (!hold(container, pet, part, "DressIngItemHelp: no part clip")) return;
    part->gotoAndStop(1);
    m_partName = part->name();
    const auto& data = DataVo::data();
    const auto worn = data.find(m_partName);
    m_partIndex = worn == data.end() ? 1 : worn->second;
    startItem();
}

// The test is the reverse of DressItemHelp's: on the pet the data stays as it was, off it the
// category becomes 1. The part clip is left on frame 1 either way, so redrawing it falls to
// listeners of the change event.
void DressIngItemHelp::onRelease() {
    const rt::Point at = finish();
    if (!onPet(at)) {
        DataVo::data()[m_partName] = 1;
        MusicController::getInstance()->playSound(MusicNameDefined::btn_click, 1);
    }
    rt::Event change(rt::Event::CHANGE);
    dispatchEvent(change);
}

} // namespace game
