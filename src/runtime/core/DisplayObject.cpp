/*
 * Keeps an object's position, scale and rotation as separate numbers and builds a matrix from them
 * on demand, so no cached transform can go stale. Bounds, hit tests and pointer coordinates are
 * worked out by chaining these matrices up the raw parent pointers. Containers write those
 * pointers as objects enter and leave, and supply the versions of the bounds and shape tests that
 * include children.
 */
#include "runtime/core/DisplayObject.h"

#include <cmath>

#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Pointer.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"

namespace rt {

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
    // The mask is shared and may outlive this object; left set, the flag would still make
    // container shape tests skip it.
    if (mask_) mask_->isMask_ = false;
}

std::shared_ptr<Stage> DisplayObject::stage() const {
    const DisplayObject* top = this;
    while (top->parentRaw()) top = top->parentRaw();
    // A detached tree ends in some other object, which gives null. The const_cast is needed
    // because the lock of a const object yields a pointer to const.
    if (auto* s = dynamic_cast<const Stage*>(top))
        return std::static_pointer_cast<Stage>(const_cast<Stage*>(s)->weak_from_this().lock());
    return nullptr;
}

std::shared_ptr<DisplayObject> DisplayObject::root() {
    // Stops one step below the stage. Called on the stage itself, or on an object without a
    // parent, it returns that same object.
    DisplayObject* o = this;
    while (o->parentRaw_ && !dynamic_cast<Stage*>(o->parentRaw_)) o = o->parentRaw_;
    return std::static_pointer_cast<DisplayObject>(o->weak_from_this().lock());
}

void DisplayObject::setX(double v) { x_ = v; }
void DisplayObject::setY(double v) { y_ = v; }
void DisplayObject::setScaleX(double v) { scaleX_ = v; }
void DisplayObject::setScaleY(double v) { scaleY_ = v; }

void DisplayObject::setRotation(double degrees) {
    // A NaN or infinite angle leaves the old rotation in place.
    if (!std::isfinite(degrees)) return;
    double r = std::fmod(degrees, 360.0);
    // One turn is enough after fmod: 270 becomes -90 and -190 becomes 170, while 180 and -180 both
    // stay as they are.
    if (r > 180) r -= 360;
    else if (r < -180) r += 360;
    rotation_ = r;
}

double DisplayObject::width() const { return matrix().transformRect(localBoundsWithChildren()).width; }
double DisplayObject::height() const { return matrix().transformRect(localBoundsWithChildren()).height; }

void DisplayObject::setWidth(double v) {
    Rectangle local = localBoundsWithChildren();
    double w = width();
    // Scaling by a ratio keeps the sign of scaleX_. Unrotated, a scale of 2 and a width of 100 set
    // to 150 give 2 * 150 / 100 = 3. With a current width of 0 the ratio is useless, so the scale
    // comes from the local width; if that is 0 too, nothing changes.
    if (w > 0) setScaleX(scaleX_ * v / w);
    else if (local.width > 0) setScaleX(v / local.width);
}

void DisplayObject::setHeight(double v) {
    Rectangle local = localBoundsWithChildren();
    double h = height();
    if (h > 0) setScaleY(scaleY_ * v / h);
    else if (local.height > 0) setScaleY(v / local.height);
}

Matrix DisplayObject::matrix() const { return Matrix::compose(x_, y_, scaleX_, scaleY_, rotation_); }

void DisplayObject::setMatrix(const Matrix& m) {
    x_ = m.tx;
    y_ = m.ty;
    scaleX_ = std::hypot(m.a, m.b);
    scaleY_ = std::hypot(m.c, m.d);
    // A negative determinant means a mirrored matrix, and the flip is put into scaleY_. For a =
    // -1, d = 1 and b = c = 0 the result is scaleY_ -1 with rotation 180, which is the same
    // transform.
    if (m.a * m.d - m.b * m.c < 0) scaleY_ = -scaleY_;
    // The angle is read from the first axis, or from the second when the first has collapsed to
    // zero. If both are zero the old rotation stays.
    if (scaleX_ != 0) setRotation(std::atan2(m.b, m.a) * 180.0 / M_PI);
    else if (scaleY_ != 0) setRotation(std::atan2(-m.c, m.d) * 180.0 / M_PI);
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    // Each parent's matrix goes on the left, so the object's own transform applies first and the
    // topmost one last.
    for (const DisplayObject* p = parentRaw_; p; p = p->parentRaw_) m = p->matrix() * m;
    return m;
}

Rectangle DisplayObject::getBounds(const DisplayObject* space) const {
    Rectangle local = localBoundsWithChildren();
    if (!space || space == this) return local;
    // Directly up the chain when `space` is an ancestor (exact), else through the root's space.
    Matrix m;
    bool ancestor = false;
    for (const DisplayObject* o = this; o; o = o->parentRaw_) {
        // Stopping before the matrix of `space` is multiplied in keeps the result in its own
        // coordinates: a child at x 10 in a parent at x 5 is shifted by 10, not 15.
        if (o == space) { ancestor = true; break; }
        m = o->matrix() * m;
    }
    if (!ancestor) m = space->concatenatedMatrix().inverted() * concatenatedMatrix();
    return m.transformRect(local);
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    if (!shapeFlag) return concatenatedMatrix().transformRect(localBoundsWithChildren()).contains(stageX, stageY);
    Matrix inv = concatenatedMatrix().inverted();
    // An all-zero inverse is taken to mean that the object is scaled to nothing, so no point can
    // hit it.
    if (inv == Matrix{0, 0, 0, 0, 0, 0}) return false;
    return hitTestShapeLocal(inv.transformPoint({stageX, stageY}));
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    // Both boxes are brought into the outermost space first, so objects with different parents can
    // be compared. Rotated objects can match on their boxes alone.
    Rectangle a = concatenatedMatrix().transformRect(localBoundsWithChildren());
    Rectangle b = other.concatenatedMatrix().transformRect(other.localBoundsWithChildren());
    return a.intersects(b);
}

Point DisplayObject::localToGlobal(const Point& local) const { return concatenatedMatrix().transformPoint(local); }
Point DisplayObject::globalToLocal(const Point& global) const {
    return concatenatedMatrix().inverted().transformPoint(global);
}

double DisplayObject::mouseX() const { return globalToLocal(Runtime::current().pointer().position()).x; }
double DisplayObject::mouseY() const { return globalToLocal(Runtime::current().pointer().position()).y; }

void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
    // Clearing before setting matters when the same mask is assigned again: the flag must end up
    // true.
    if (mask_) mask_->isMask_ = false;
    mask_ = std::move(mask);
    if (mask_) mask_->isMask_ = true;
}

bool DisplayObject::hitTestContent(const Point&) const { return false; }
void DisplayObject::paintContent(cairo_t*, double) const {}

std::optional<double> DisplayObject::getProperty(std::string_view name) const {
    if (name == "x") return x_;
    if (name == "y") return y_;
    if (name == "scaleX") return scaleX_;
    if (name == "scaleY") return scaleY_;
    if (name == "rotation") return rotation_;
    if (name == "alpha") return alpha_;
    if (name == "width") return width();
    if (name == "height") return height();
    return EventDispatcher::getProperty(name);
}

// True means that the name was known, not that the value was taken: a non-finite rotation is
// ignored and still returns true.
bool DisplayObject::setProperty(std::string_view name, double value) {
    if (name == "x") setX(value);
    else if (name == "y") setY(value);
    else if (name == "scaleX") setScaleX(value);
    else if (name == "scaleY") setScaleY(value);
    else if (name == "rotation") setRotation(value);
    else if (name == "alpha") setAlpha(value);
    else if (name == "width") setWidth(value);
    else if (name == "height") setHeight(value);
    else return EventDispatcher::setProperty(name, value);
    return true;
}

void DisplayObject::setParentInternal(const std::shared_ptr<DisplayObjectContainer>& parent) {
    // The weak and the raw pointer must change together, since parent() reads one and the walks up
    // the tree read the other.
    parent_ = parent;
    parentRaw_ = parent.get();
}

// Lists the ancestors from the nearest parent up to the top. The strong references keep them alive
// while listeners change the tree; an ancestor that can no longer be locked is left out.
std::vector<std::shared_ptr<EventDispatcher>> DisplayObject::propagationParents() const {
    std::vector<std::shared_ptr<EventDispatcher>> out;
    for (const DisplayObject* p = parentRaw_; p; p = p->parentRaw_) {
        auto locked = std::static_pointer_cast<EventDispatcher>(const_cast<DisplayObject*>(p)->weak_from_this().lock());
        if (locked) out.push_back(std::move(locked));
    }
    return out;
}

} // namespace rt
