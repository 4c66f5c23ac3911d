/*
 * Lets one of the button's state objects stand in for its content. Painting takes the object for
 * the current state; bounds and hit tests take the hit object and fall back to the painted one.
 * Where that yields no object, the bounds are empty, nothing is hit and nothing is drawn.
 */
#include "runtime/core/SimpleButton.h"

#include "runtime/core/detail/PaintTree.h"

namespace rt {

SimpleButton::SimpleButton(std::shared_ptr<DisplayObject> up, std::shared_ptr<DisplayObject> over,
                           std::shared_ptr<DisplayObject> down, std::shared_ptr<DisplayObject> hit)
    : InteractiveObject(DisplayKind::Button), up_(std::move(up)), over_(std::move(over)), down_(std::move(down)), hit_(std::move(hit)) {}

std::shared_ptr<DisplayObject> SimpleButton::currentStateObject() const {
    switch (state_) {
    case State::Over:
        if (over_) return over_;
        break;
    // Down without an object of its own shows the over one, then the up one.
    case State::Down:
        if (down_) return down_;
        if (over_) return over_;
        break;
    case State::Up: break;
    }
    return up_;
}

namespace {
std::shared_ptr<DisplayObject> hitObject(const SimpleButton& b) {
    if (auto h = b.hitTestState()) return h;
    return b.currentStateObject();
}
} // namespace

Rectangle SimpleButton::contentBounds() const {
    auto h = hitObject(*this);
    if (!h) return {};
    return h->matrix().transformRect(h->localBoundsWithChildren());
}

bool SimpleButton::hitTestContent(const Point& local) const {
    auto h = hitObject(*this);
    if (!h) return false;
    // The point is in the button's space, so it goes back through the object's matrix; an all-zero
    // inverse counts as no hit.
    Matrix inv = h->matrix().inverted();
    if (inv == Matrix{0, 0, 0, 0, 0, 0}) return false;
    return h->hitTestShapeLocal(inv.transformPoint(local));
}

void SimpleButton::paintContent(cairo_t* cr, double deviceScale) const {
    if (auto s = currentStateObject()) detail::paintTree(cr, *s, deviceScale);
}

} // namespace rt
