/*
 * Turns pointer input in stage coordinates into events on the display tree. Each input stores the
 * position, finds the topmost interactive object with topmostAt(), and sends its event there.
 * updateHover() compares that object with the last one under the pointer, sends the out and over
 * events, and sets button states and the cursor. A drag follows the stored position on each move.
 * Objects are remembered through weak pointers between inputs, so one that has been destroyed
 * simply drops out.
 */
#include "runtime/core/Pointer.h"

#include <algorithm>

#include "runtime/core/Event.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/SimpleButton.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"

namespace rt {

Pointer::Pointer(Runtime& runtime) : runtime_(runtime) {}

namespace {
// A hit without a target means that something not interactive, such as a shape, was struck; the
// nearest container that accepts the mouse then claims it.
struct Hit {
    bool hit = false;
    std::shared_ptr<InteractiveObject> target;
};

bool singular(const Matrix& m) { return m.a * m.d - m.b * m.c == 0; }

// The object first, then its parents up to the root. The list holds shared pointers, so these
// objects stay alive even if a listener takes them out of the tree.
std::vector<std::shared_ptr<InteractiveObject>> chainOf(const std::shared_ptr<InteractiveObject>& o) {
    std::vector<std::shared_ptr<InteractiveObject>> out;
    if (!o) return out;
    out.push_back(o);
    for (auto p = o->parent(); p; p = p->parent()) out.push_back(p);
    return out;
}

bool in(const std::vector<std::shared_ptr<InteractiveObject>>& v, const std::shared_ptr<InteractiveObject>& o) {
    return std::find(v.begin(), v.end(), o) != v.end();
}
} // namespace

// Picking: `p` is in the parent's space of `o`; `stagePt` is the same point at stage coordinates.
static Hit pick(const std::shared_ptr<DisplayObject>& o, const Point& p, const Point& stagePt) {
    // An empty result lets the search go on to whatever lies beneath.
    if (!o || !o->visible() || o->isMask()) return {};
    Matrix m = o->matrix();
    if (singular(m)) return {};
    // Each level undoes one matrix: for a child moved by 30, a parent x of 100 becomes a local x
    // of 70.
    Point local = m.inverted().transformPoint(p);
    if (auto mask = o->mask())
        if (!mask->hitTestPoint(stagePt.x, stagePt.y, true)) return {};
    auto interactive = std::dynamic_pointer_cast<InteractiveObject>(o);

    if (auto sprite = std::dynamic_pointer_cast<Sprite>(o)) {
        if (auto area = sprite->hitArea()) {
            // Only the hit area decides whether the sprite is hit; the sprite is the target.
            if (area.get() != sprite.get() && area->hitTestPoint(stagePt.x, stagePt.y, true)) {
                if (sprite->mouseEnabled()) return {true, sprite};
            }
            // A miss on the hit area ends the search only when mouseChildren is off; otherwise the
            // children are still tried below.
            if (!sprite->mouseChildren()) return {};
        }
    }

    if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(o)) {
        if (container->mouseChildren()) {
            auto children = container->children();
            // Backwards, because the last child is painted on top.
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                Hit h = pick(*it, local, stagePt);
                if (h.target) return h;
                // If this container does not accept the mouse, a plain shape does not block: the
                // loop goes on to the children below it.
                if (h.hit && container->mouseEnabled()) return {true, container};
            }
            if (container->mouseEnabled() && container->hitTestContent(local)) return {true, container};
            return {};
        }
        // With mouseChildren off the whole subtree acts as one surface, and the container is the
        // target wherever it is struck.
        if (container->mouseEnabled() && o->hitTestPoint(stagePt.x, stagePt.y, true)) return {true, container};
        return {};
    }
    if (interactive) {
        if (!interactive->mouseEnabled()) return {};
        if (o->hitTestPoint(stagePt.x, stagePt.y, true)) return {true, interactive};
        return {};
    }
    // A non-interactive object (Shape, Drawing): the hit counts for its nearest interactive ancestor.
    (void)local;
    if (o->hitTestPoint(stagePt.x, stagePt.y, true)) return {true, nullptr};
    return {};
}

// Gives the stage itself when nothing else takes the point, so the result is null only when there
// is no stage.
std::shared_ptr<InteractiveObject> Pointer::topmostAt(double stageX, double stageY) const {
    std::shared_ptr<Stage> stage = runtime_.stagePtr();
    if (!stage) return nullptr;
    Point sp{stageX, stageY};
    auto children = stage->children();
    if (stage->mouseChildren()) {
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            Hit h = pick(*it, sp, sp);
            if (h.target) return h.target;
            // A plain shape placed directly on the stage hides the objects under it, and the stage
            // becomes the target.
            if (h.hit) break;
        }
    }
    return stage;
}

namespace {
MouseEvent makeEvent(const char* type, bool bubbles, const std::shared_ptr<InteractiveObject>& target, Point stagePt,
                     bool down) {
    Point local = target ? target->globalToLocal(stagePt) : stagePt;
    return MouseEvent(type, bubbles, stagePt.x, stagePt.y, local.x, local.y, down);
}
} // namespace

void Pointer::move(double stageX, double stageY) {
    position_ = {stageX, stageY};
    // The dragged sprite moves first, so the search below finds it at its new place.
    updateDrag();
    auto target = topmostAt(stageX, stageY);
    updateHover(target);
    if (target) {
        MouseEvent e = makeEvent(MouseEvent::MOUSE_MOVE, true, target, position_, down_);
        target->dispatchEvent(e);
    }
}

void Pointer::down(double stageX, double stageY) {
    position_ = {stageX, stageY};
    down_ = true;
    auto target = topmostAt(stageX, stageY);
    // Set, like down_, before updateHover(), which reads both to choose a button's state.
    pressed_ = target;
    updateHover(target);
    if (auto b = std::dynamic_pointer_cast<SimpleButton>(target); b && b->enabled()) b->setState(SimpleButton::State::Down);
    if (target) {
        MouseEvent e = makeEvent(MouseEvent::MOUSE_DOWN, true, target, position_, true);
        target->dispatchEvent(e);
    }
}

void Pointer::up(double stageX, double stageY) {
    position_ = {stageX, stageY};
    down_ = false;
    auto target = topmostAt(stageX, stageY);
    auto pressed = pressed_.lock();
    // The press ends here, before any listener runs; the local pointer keeps the object for the
    // click test below.
    pressed_.reset();
    if (auto b = std::dynamic_pointer_cast<SimpleButton>(pressed); b && b->enabled())
        b->setState(b == target ? SimpleButton::State::Over : SimpleButton::State::Up);
    if (target) {
        MouseEvent e = makeEvent(MouseEvent::MOUSE_UP, true, target, position_, false);
        target->dispatchEvent(e);
        // A click needs press and release on the same object. Pressing A and releasing over B
        // gives B a MOUSE_UP but neither of them a CLICK.
        if (pressed && pressed == target) {
            MouseEvent c = makeEvent(MouseEvent::CLICK, true, target, position_, false);
            target->dispatchEvent(c);
        }
    }
    // The listeners may have changed the tree.
    updateHover(topmostAt(position_.x, position_.y));
}

void Pointer::wheel(double stageX, double stageY, int delta) {
    position_ = {stageX, stageY};
    auto target = topmostAt(stageX, stageY);
    updateHover(target);
    if (target) {
        MouseEvent e = makeEvent(MouseEvent::MOUSE_WHEEL, true, target, position_, down_);
        e.setDelta(delta);
        target->dispatchEvent(e);
    }
}

// When the target changes, the old one gets MOUSE_OUT, then ROLL_OUT goes from it outwards,
// ROLL_OVER goes from the outside in to the new one, and MOUSE_OVER comes last. Parents in both
// chains get no roll events: moving from A to its sibling B tells their parent nothing.
void Pointer::updateHover(const std::shared_ptr<InteractiveObject>& target) {
    auto old = over_.lock();
    if (old != target) {
        // Both chains are taken before any event is sent, so listeners that change the tree do not
        // alter who is told.
        auto oldChain = chainOf(old);
        auto newChain = chainOf(target);
        if (old) {
            if (auto b = std::dynamic_pointer_cast<SimpleButton>(old); b && b->enabled())
                b->setState(SimpleButton::State::Up);
            MouseEvent out = makeEvent(MouseEvent::MOUSE_OUT, true, old, position_, down_);
            out.setRelatedObject(target);
            old->dispatchEvent(out);
            for (const auto& o : oldChain) {
                if (in(newChain, o)) continue;
                MouseEvent e = makeEvent(MouseEvent::ROLL_OUT, false, o, position_, down_);
                e.setRelatedObject(target);
                o->dispatchEvent(e);
            }
        }
        // Stored before the over events, so that a listener that causes another hover check on the
        // same target does not send them twice.
        over_ = target;
        if (target) {
            for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
                if (in(oldChain, *it)) continue;
                MouseEvent e = makeEvent(MouseEvent::ROLL_OVER, false, *it, position_, down_);
                e.setRelatedObject(old);
                (*it)->dispatchEvent(e);
            }
            MouseEvent over = makeEvent(MouseEvent::MOUSE_OVER, true, target, position_, down_);
            over.setRelatedObject(old);
            target->dispatchEvent(over);
        }
    }
    // Runs even when the target is the same. With the pointer held down, only the button that was
    // pressed goes down again on return; other buttons keep their state until release.
    if (auto b = std::dynamic_pointer_cast<SimpleButton>(target); b && b->enabled()) {
        auto pressed = pressed_.lock();
        if (down_ && pressed == target) b->setState(SimpleButton::State::Down);
        else if (!down_) b->setState(SimpleButton::State::Over);
    }
    // Cursor: a hand over enabled buttons and over button-mode sprites (or their children).
    cursor_ = Cursor::Arrow;
    for (const auto& o : chainOf(target)) {
        // The nearest button settles the cursor even when disabled, so a disabled button inside a
        // button-mode sprite shows the arrow.
        if (auto b = std::dynamic_pointer_cast<SimpleButton>(o)) {
            if (b->enabled() && b->useHandCursor()) cursor_ = Cursor::Hand;
            break;
        }
        if (auto s = std::dynamic_pointer_cast<Sprite>(o)) {
            if (s->buttonMode() && s->useHandCursor()) {
                cursor_ = Cursor::Hand;
                break;
            }
        }
    }
}

// Replaces any drag under way; a null sprite just ends it.
void Pointer::startDrag(const std::shared_ptr<Sprite>& sprite, bool lockCenter, std::optional<Rectangle> bounds) {
    drag_ = sprite;
    dragLockCenter_ = lockCenter;
    dragBounds_ = bounds;
    if (dragBounds_) { // normalise negative sizes
        Rectangle& b = *dragBounds_;
        // x moves before the sign flips: x = 100 with width -40 becomes x = 60 with width 40.
        // std::clamp in updateDrag() needs the lower bound first.
        if (b.width < 0) b.x += b.width, b.width = -b.width;
        if (b.height < 0) b.y += b.height, b.height = -b.height;
    }
    dragOffset_ = {};
    if (!sprite) return;
    if (!lockCenter) {
        auto parent = sprite->parent();
        Point pp = parent ? parent->globalToLocal(position_) : position_;
        // Keeps the sprite from jumping to the pointer: with the sprite at x = 50 and the pointer
        // at 60 the offset is -10, so a pointer at 80 puts it at 70.
        dragOffset_ = {sprite->x() - pp.x, sprite->y() - pp.y};
    }
    updateDrag();
}

void Pointer::stopDrag(const Sprite*) {
    // stopDrag ends the drag under way, whichever sprite asks.
    drag_.reset();
    dragBounds_.reset();
}

// Works in the parent's space, where the sprite's x and y are measured, so a scaled or rotated
// parent does not disturb the drag.
void Pointer::updateDrag() {
    auto s = drag_.lock();
    if (!s) return;
    auto parent = s->parent();
    Point pp = parent ? parent->globalToLocal(position_) : position_;
    double x = pp.x + (dragLockCenter_ ? 0 : dragOffset_.x);
    double y = pp.y + (dragLockCenter_ ? 0 : dragOffset_.y);
    if (dragBounds_) {
        // The bounds limit the sprite's x and y, not its edges, so its picture may reach beyond
        // them.
        x = std::clamp(x, dragBounds_->x, dragBounds_->right());
        y = std::clamp(y, dragBounds_->y, dragBounds_->bottom());
    }
    if (x != s->x()) s->setX(x);
    if (y != s->y()) s->setY(y);
}

// Checks again at the last known position, for a tree that has changed under a still pointer; no
// MOUSE_MOVE is sent.
void Pointer::refreshHover() { updateHover(topmostAt(position_.x, position_.y)); }

// Without a current runtime, hide() and show() do nothing and visible() answers true.
void Mouse::hide() {
    if (Runtime* r = Runtime::currentOrNull()) r->pointer().setCursorVisible(false);
}
void Mouse::show() {
    if (Runtime* r = Runtime::currentOrNull()) r->pointer().setCursorVisible(true);
}
bool Mouse::visible() {
    if (Runtime* r = Runtime::currentOrNull()) return r->pointer().cursorVisible();
    return true;
}

} // namespace rt
