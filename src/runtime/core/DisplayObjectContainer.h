#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/DisplayObject.h"

namespace rt {

// Children by index (0 = bottom) and by name. Adding an object that is already elsewhere
// moves it; adding an ancestor (or itself) throws rt::Error and changes nothing.
class DisplayObjectContainer : public InteractiveObject {
public:
    DisplayObjectContainer() : InteractiveObject(DisplayKind::Container) {}
    ~DisplayObjectContainer() override; // orphans the children that outlive it

    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child);
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();

    int numChildren() const { return static_cast<int>(children_.size()); }
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    // First child with that name, or null.
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    template <class T> std::shared_ptr<T> getChildAs(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(getChildByName(name));
    }
    int getChildIndex(const DisplayObject* child) const; // throws when not a child
    int getChildIndex(const std::shared_ptr<DisplayObject>& child) const { return getChildIndex(child.get()); }
    void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index);
    void swapChildren(const std::shared_ptr<DisplayObject>& a, const std::shared_ptr<DisplayObject>& b);
    // True for this object itself and any descendant.
    bool contains(const DisplayObject* object) const;
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

protected:
    explicit DisplayObjectContainer(DisplayKind kind) : InteractiveObject(kind) {}
    Rectangle localBoundsWithChildren() const override;
    bool hitTestShapeLocal(const Point& local) const override;
    // Hooks for subclasses (the timeline tracks which children code removed).
    virtual void childAdded(const std::shared_ptr<DisplayObject>&) {}
    virtual void childRemoved(const std::shared_ptr<DisplayObject>&) {}

private:
    void detach(int index);
    void checkIndex(int index, int size, const char* what) const;
    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool mouseChildren_ = true;
};

} // namespace rt
