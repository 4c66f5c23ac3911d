#pragma once
#include <optional>

#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Graphics.h"

namespace rt {

class Shape : public DisplayObject {
public:
    Shape() : DisplayObject(DisplayKind::Shape) {}
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    Rectangle contentBounds() const override { return graphics_.bounds(); }
    bool hitTestContent(const Point& local) const override { return graphics_.hitTest(local); }
    void paintContent(cairo_t* cr, double deviceScale) const override;

private:
    Graphics graphics_;
};

class Sprite : public DisplayObjectContainer {
public:
    Sprite() : DisplayObjectContainer(DisplayKind::Sprite) {}
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }

    // One drag at a time in a runtime: a new drag ends the previous one. With lockCenter the
    // object's origin sits on the pointer, otherwise the grab offset is kept. Bounds are in the
    // parent's space.
    void startDrag(bool lockCenter = false, std::optional<Rectangle> bounds = std::nullopt);
    void stopDrag();

    // A sprite whose hit area is another object (tested instead of itself).
    std::shared_ptr<Sprite> hitArea() const { return hitArea_.lock(); }
    void setHitArea(const std::shared_ptr<Sprite>& s) { hitArea_ = s; }

    Rectangle contentBounds() const override { return graphics_.bounds(); }
    bool hitTestContent(const Point& local) const override { return graphics_.hitTest(local); }
    void paintContent(cairo_t* cr, double deviceScale) const override;

private:
    Graphics graphics_;
    bool buttonMode_ = false;
    bool useHandCursor_ = true;
    std::weak_ptr<Sprite> hitArea_;
};

} // namespace rt
