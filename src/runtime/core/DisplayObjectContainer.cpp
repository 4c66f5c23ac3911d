/*
 * Maintains the ordered child list and each child's link back to its parent, and dispatches the
 * events for entering and leaving. An addition first takes the child from its old parent, then
 * links it, then dispatches; a removal dispatches first and unlinks last, so its listeners still
 * find the child in place. Listeners can change the tree during either, so the code holds strong
 * references, works on snapshots and checks parents again after each dispatch. The onStage_ flag
 * pairs the two stage events for each object.
 */
#include "runtime/core/DisplayObjectContainer.h"

#include <algorithm>

#include "runtime/core/Error.h"
#include "runtime/core/Stage.h"

namespace rt {

DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& c : children_) {
        // A child held elsewhere survives this object, and its raw parent pointer would dangle.
        if (c && c->parentRaw_ == this) {
            c->parent_.reset();
            c->parentRaw_ = nullptr;
        }
    }
}

namespace {
// Parents come before their children. The list is a snapshot with strong references, so listeners
// may change the tree while it is being walked.
void collectSubtree(const std::shared_ptr<DisplayObject>& o, std::vector<std::shared_ptr<DisplayObject>>& out) {
    out.push_back(o);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(o.get()))
        for (const auto& child : c->children()) collectSubtree(child, out);
}
} // namespace

// The size is exclusive. With 3 children, lookups accept 0..2, while addChildAt passes 4 and so
// also accepts 3, the end of the list.
void DisplayObjectContainer::checkIndex(int index, int size, const char* what) const {
    if (index < 0 || index >= size)
        throw Error(std::string(what) + ": index " + std::to_string(index) + " out of range 0.." +
                    std::to_string(size - 1));
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    // An object that is already a child just moves to the top, without any events.
    if (child && child->parentRaw_ == this) {
        setChildIndex(child, numChildren() - 1);
        return child;
    }
    return addChildAt(std::move(child), numChildren());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    // All checks come before the first change, so a throw here leaves the tree as it was.
    if (!child) throw Error("addChildAt: null child");
    if (child.get() == this) throw Error("addChildAt: an object cannot be its own child");
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get()); c && c->contains(this))
        throw Error("addChildAt: an object cannot be added to its own descendant");
    checkIndex(index, numChildren() + 1, "addChildAt");
    if (child->parentRaw_ == this) {
        // The object already counts among the children, so an index equal to the count is brought
        // down to the last position.
        setChildIndex(child, std::min(index, numChildren() - 1));
        return child;
    }
    auto keep = weak_from_this().lock(); // stay alive through the listeners
    if (DisplayObjectContainer* old = child->parentRaw_) {
        // If the child is already leaving, this returns at once with the parent still set, and the
        // detach below takes it out.
        old->removeChild(child);
        // A "removed" listener may have put it somewhere else: take it from there silently.
        if (DisplayObjectContainer* other = child->parentRaw_) {
            auto& v = other->children_;
            auto it = std::find(v.begin(), v.end(), child);
            if (it != v.end()) other->detach(static_cast<int>(it - v.begin()));
        }
    }
    // "removed" listeners may have shortened this list too: an index of 3 becomes 1 if only one
    // child is left.
    index = std::min(index, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = std::static_pointer_cast<DisplayObjectContainer>(weak_from_this().lock());
    child->parentRaw_ = this;
    // Subclasses are told before any listener runs, so their records already match the list.
    childAdded(child);

    child->dispatchEvent(Event(Event::ADDED, true));
    // An "added" listener may have moved the child away again, in which case its stage events are
    // no longer this call's concern.
    if (child->parentRaw_ == this && stage()) {
        std::vector<std::shared_ptr<DisplayObject>> subtree;
        collectSubtree(child, subtree);
        for (const auto& o : subtree) {
            if (o->onStage_ || !o->stage()) continue;
            // Set before dispatching, so a nested call from the listener doesn't announce the same
            // object twice.
            o->onStage_ = true;
            o->dispatchEvent(Event(Event::ADDED_TO_STAGE));
        }
    }
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child) {
    return removeChild(child.get());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::shared_ptr<DisplayObject>& c) { return c.get() == child; });
    // A null pointer is reported in the same way as an object that isn't a child.
    if (!child || it == children_.end()) throw Error("removeChild: the object is not a child of this container");
    std::shared_ptr<DisplayObject> held = *it;
    // A "removed" listener removing the object again: the outer call finishes the job.
    if (held->leaving_) return held;
    auto keep = weak_from_this().lock();

    held->leaving_ = true;
    // A destructor clears the flag even when a listener throws; otherwise the object could never
    // be removed again.
    struct Reset {
        DisplayObject& o;
        ~Reset() { o.leaving_ = false; }
    } reset{*held};
    held->dispatchEvent(Event(Event::REMOVED, true));
    if (held->onStage_) {
        std::vector<std::shared_ptr<DisplayObject>> subtree;
        collectSubtree(held, subtree);
        for (const auto& o : subtree) {
            if (!o->onStage_) continue;
            // Cleared first, so a nested removal skips objects that have already been told.
            o->onStage_ = false;
            o->dispatchEvent(Event(Event::REMOVED_FROM_STAGE));
        }
    }
    // Listeners may have changed the tree: remove it only if it is still ours.
    auto again = std::find(children_.begin(), children_.end(), held);
    if (again != children_.end()) detach(static_cast<int>(again - children_.begin()));
    return held;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    checkIndex(index, numChildren(), "removeChildAt");
    return removeChild(children_[static_cast<size_t>(index)].get());
}

void DisplayObjectContainer::removeChildren() {
    auto keep = weak_from_this().lock();
    std::vector<std::shared_ptr<DisplayObject>> snapshot = children_;
    // The parent is checked again because a listener for an earlier child may have removed or
    // moved this one.
    for (const auto& c : snapshot)
        if (c->parentRaw_ == this) removeChild(c.get());
}

// Unlinks without dispatching events. The caller must pass a valid index.
void DisplayObjectContainer::detach(int index) {
    // This copy keeps the child alive once its slot is erased.
    std::shared_ptr<DisplayObject> child = children_[static_cast<size_t>(index)];
    children_.erase(children_.begin() + index);
    child->parent_.reset();
    child->parentRaw_ = nullptr;
    // Objects leaving silently still leave the stage.
    std::vector<std::shared_ptr<DisplayObject>> subtree;
    collectSubtree(child, subtree);
    // With the flags cleared, a later addition dispatches "addedToStage" again.
    for (const auto& o : subtree) o->onStage_ = false;
    childRemoved(child);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    checkIndex(index, numChildren(), "getChildAt");
    return children_[static_cast<size_t>(index)];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    throw Error("getChildIndex: the object is not a child of this container");
}

void DisplayObjectContainer::setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
    int from = getChildIndex(child.get());
    checkIndex(index, numChildren(), "setChildIndex");
    if (from == index) return;
    // `child` may refer to the very slot that is erased, so a copy is needed.
    std::shared_ptr<DisplayObject> held = children_[static_cast<size_t>(from)];
    children_.erase(children_.begin() + from);
    // The index is the final position, counted after the erase: moving A to 2 in A, B, C leaves B,
    // C and then gives B, C, A.
    children_.insert(children_.begin() + index, held);
}

void DisplayObjectContainer::swapChildren(const std::shared_ptr<DisplayObject>& a,
                                          const std::shared_ptr<DisplayObject>& b) {
    // Both lookups can throw, and both happen before the swap.
    int ia = getChildIndex(a.get());
    int ib = getChildIndex(b.get());
    std::swap(children_[static_cast<size_t>(ia)], children_[static_cast<size_t>(ib)]);
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    // Climbs from the object instead of searching down, so the cost depends on depth, not on the
    // number of children. Null gives false.
    for (const DisplayObject* o = object; o; o = o->parentRaw())
        if (o == this) return true;
    return false;
}

Rectangle DisplayObjectContainer::localBoundsWithChildren() const {
    Rectangle r = contentBounds();
    for (const auto& c : children_) {
        // The child's matrix brings its bounds into this object's space. Hidden children and masks
        // count here, unlike in the shape test.
        Rectangle cb = c->matrix().transformRect(c->localBoundsWithChildren());
        r = r.united(cb);
    }
    return r;
}

bool DisplayObjectContainer::hitTestShapeLocal(const Point& local) const {
    // One hit is enough, so the order of the children doesn't matter. This object's own mask isn't
    // tested here; the parent's loop does that.
    if (hitTestContent(local)) return true;
    for (const auto& c : children_) {
        if (!c->visible() || c->isMask()) continue;
        Matrix inv = c->matrix().inverted();
        if (inv == Matrix{0, 0, 0, 0, 0, 0}) continue;
        if (!c->hitTestShapeLocal(inv.transformPoint(local))) continue;
        if (auto m = c->mask()) {
            // The mask may sit anywhere in the tree, so the point goes through global coordinates.
            Point global = localToGlobal(local);
            if (!m->hitTestPoint(global.x, global.y, true)) continue;
        }
        return true;
    }
    return false;
}

} // namespace rt
