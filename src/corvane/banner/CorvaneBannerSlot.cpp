/*
 * Turns a designer-scaled placeholder into a live banner. Reaching the stage triggers show, which
 * measures the slot, derives a layout from the design measures and passes it to the facade; the
 * first removal from the stage hides the banner again. Slots are also recorded per runtime under
 * their parent's name, so other code can find one and call show again.
 */
#include "corvane/banner/CorvaneBannerSlot.h"

#include <cmath>

#include "corvane/Corvane.h"
#include "corvane/banner/BannerLayout.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"

namespace corvane {

void CorvaneBannerSlot::registerClass() { rt::ClassRegistry::add<CorvaneBannerSlot>("CorvaneBannerSlot"); }

namespace {
constexpr const char* AREA = "corvane_btn";

struct SlotInstances {
    // Weak pointers, so the registry does not keep a slot alive; a later slot whose parent has the
    // same name replaces the earlier entry.
    std::map<std::string, std::weak_ptr<CorvaneBannerSlot>> byParent;
};
} // namespace

std::map<std::string, std::weak_ptr<CorvaneBannerSlot>>& CorvaneBannerSlot::instances() {
    return rt::Runtime::current().singleton<SlotInstances>()->byParent;
}

SlotLayout CorvaneBannerSlot::layoutFor(double width, double height) {
    // A square slot counts as vertical. Each axis scales on its own, and the icon side follows the
    // height: 1170 by 300 gives sx 1.5 and sy 1, so the content is 1113 by 264 at (30, 20) with
    // icons of 242.
    const bool horizontal = width > height;
    const double b_w = horizontal ? h_b_w : v_b_w, b_h = horizontal ? h_b_h : v_b_h;
    const double c_x = horizontal ? h_c_x : v_c_x, c_y = horizontal ? h_c_y : v_c_y;
    const double c_w = horizontal ? h_c_w : v_c_w, c_h = horizontal ? h_c_h : v_c_h;
    const double t_s = horizontal ? h_t_s : v_t_s;
    const double sx = width / b_w, sy = height / b_h;
    return {horizontal ? HORIZONTAL : VERTICAL, width,
            height,
            std::floor(c_x * sx),
            std::floor(c_y * sy),
            std::floor(c_w * sx),
            std::floor(c_h * sy),
            std::floor(t_s * sy)};
}

void CorvaneBannerSlot::constructed() {
    // The slot may already be on the stage, in which case waiting for the event would miss it.
    if (stage()) onAddedToStage();
    else addEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &CorvaneBannerSlot::onAddedToStage));
}

void CorvaneBannerSlot::onAddedToStage() {
    // Only the first arrival shows the banner; after a removal it waits for show().
    removeEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &CorvaneBannerSlot::onAddedToStage));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &CorvaneBannerSlot::onRemovedFromStage));
    show();
    if (auto p = parent()) instances()[p->name()] = std::static_pointer_cast<CorvaneBannerSlot>(shared_from_this());
}

void CorvaneBannerSlot::show() {
    // Measure before the scale is reset, since the displayed size includes it; the marker then
    // takes that size at scale 1.
    const double w = width(), h = height();
    setScaleX(1);
    setScaleY(1);
    if (auto area = getChildByName(AREA)) {
        area->setWidth(w);
        area->setHeight(h);
        area->setVisible(false);
    }
    const SlotLayout layout = layoutFor(w, h);
    Corvane::show(layout.type, 0, 0, width(), height(), std::static_pointer_cast<CorvaneBannerSlot>(shared_from_this()),
                  layout.cont_x, layout.cont_y, layout.cont_width, layout.cont_height, layout.thumb_size);
}

void CorvaneBannerSlot::onRemovedFromStage() {
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::Listener(this, &CorvaneBannerSlot::onRemovedFromStage));
    hide();
}

void CorvaneBannerSlot::hide() {
    try {
        Corvane::hide();
    } catch (...) {
        // A facade that was never started, or one that fails, leaves nothing to remove.
    }
}

std::shared_ptr<CorvaneBannerSlot> CorvaneBannerSlot::getInstance(
    const std::shared_ptr<rt::DisplayObjectContainer>& parent) {
    if (!parent) return nullptr;
    auto found = instances().find(parent->name());
    // Null also when the recorded slot has since been destroyed.
    return found == instances().end() ? nullptr : found->second.lock();
}

void CorvaneBannerSlot::setVisible(bool visible) {
    rt::trace(std::string("[corvane] set visible ") + (visible ? "true" : "false"));
    rt::MovieClip::setVisible(visible);
}

} // namespace corvane
