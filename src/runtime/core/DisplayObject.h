#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Geometry.h"

typedef struct _cairo cairo_t;

namespace rt {

class DisplayObjectContainer;
class Stage;

// What a display object is, set once by its class: the renderer's walk switches on it instead
// of trying casts on every object every frame.
enum class DisplayKind : unsigned char { Other, Shape, Container, Sprite, Button, Drawing, Bitmap, Text };

// A node of the display tree. A parent owns its children; a child knows its parent weakly.
class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    DisplayKind kind() const { return kind_; }
    // Containers and sprites (and so movie clips and the stage).
    bool isContainer() const { return kind_ == DisplayKind::Container || kind_ == DisplayKind::Sprite; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    std::shared_ptr<DisplayObjectContainer> parent() const { return parent_.lock(); }
    // The stage when on the display list, else null.
    std::shared_ptr<Stage> stage() const;
    // The topmost ancestor (the stage's child when on the display list).
    std::shared_ptr<DisplayObject> root();

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v);
    void setY(double v);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v);
    void setScaleY(double v);
    // Degrees, always reduced into -180..180.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    double alpha() const { return alpha_; }
    void setAlpha(double v) { alpha_ = v; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // Size of the bounds in the parent's space. Setting it changes the scale; a class with a size of
    // its own (a text field's box) sets that instead, through every path (tweens, setProperty).
    double width() const;
    double height() const;
    virtual void setWidth(double v);
    virtual void setHeight(double v);

    // Transform into the parent's space, and into the stage's (or the root's) space.
    Matrix matrix() const;
    void setMatrix(const Matrix& m); // decomposes into x, y, scale and rotation (no skew)
    Matrix concatenatedMatrix() const;

    // Bounds of this object and its children in the coordinate space of `space`
    // (null means this object's own space).
    Rectangle getBounds(const DisplayObject* space) const;
    Rectangle getBounds(const std::shared_ptr<DisplayObject>& space) const { return getBounds(space.get()); }

    // Stage coordinates. Without shapeFlag the bounds box is tested, with it the drawn shape
    // (geometry or pixels, never the box; the object's alpha is ignored).
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
    bool hitTestObject(const DisplayObject& other) const;

    Point localToGlobal(const Point& local) const;
    Point globalToLocal(const Point& global) const;
    // The pointer's position in this object's space.
    double mouseX() const;
    double mouseY() const;

    std::shared_ptr<DisplayObject> mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> mask);
    bool isMask() const { return isMask_; }

    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool v) { cacheAsBitmap_ = v; }

    // Content hooks, in this object's own space, excluding children.
    virtual Rectangle contentBounds() const { return {}; }
    virtual bool hitTestContent(const Point& local) const;
    // Draws the content; `deviceScale` is the total scale to device pixels (for raster caches).
    virtual void paintContent(cairo_t* cr, double deviceScale) const;
    // What paintContent draws, for a renderer that redraws only what changed: equal keys paint
    // equal pixels (at equal transforms); 0 when the object cannot tell, so it is redrawn each frame.
    virtual uint64_t contentKey() const { return 0; }

    std::optional<double> getProperty(std::string_view name) const override;
    bool setProperty(std::string_view name, double value) override;

protected:
    explicit DisplayObject(DisplayKind kind) : kind_(kind) {}
    std::vector<std::shared_ptr<EventDispatcher>> propagationParents() const override;
    // Bounds in own space including children; containers override.
    virtual Rectangle localBoundsWithChildren() const { return contentBounds(); }
    // Shape hit test in own space including children; containers override.
    virtual bool hitTestShapeLocal(const Point& local) const { return hitTestContent(local); }

    friend class DisplayObjectContainer;
    friend class MovieClip;
    friend class SimpleButton;
    friend class Pointer;

private:
    // The parent without locking (for walks up the tree while it is being changed).
    DisplayObjectContainer* parentRaw() const { return parentRaw_; }
    // Set by containers when the object enters or leaves a parent.
    void setParentInternal(const std::shared_ptr<DisplayObjectContainer>& parent);

    std::string name_;
    std::weak_ptr<DisplayObjectContainer> parent_;
    DisplayObjectContainer* parentRaw_ = nullptr;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    DisplayKind kind_ = DisplayKind::Other;
    bool visible_ = true;
    bool cacheAsBitmap_ = false;
    bool isMask_ = false;
    bool onStage_ = false; // between its "addedToStage" and "removedFromStage"
    bool leaving_ = false; // its parent is dispatching its "removed" events
    std::shared_ptr<DisplayObject> mask_;
};

class InteractiveObject : public DisplayObject {
public:
    InteractiveObject() = default;

    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    bool doubleClickEnabled() const { return doubleClickEnabled_; }
    void setDoubleClickEnabled(bool v) { doubleClickEnabled_ = v; }

protected:
    explicit InteractiveObject(DisplayKind kind) : DisplayObject(kind) {}

private:
    bool mouseEnabled_ = true;
    bool doubleClickEnabled_ = false;
};

} // namespace rt
