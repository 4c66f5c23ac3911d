#pragma once
#include <memory>
#include <optional>

#include "runtime/core/Geometry.h"

namespace rt {

class Runtime;
class InteractiveObject;
class Sprite;

enum class Cursor { Arrow, Hand };

// The pointer: turns presses and moves at stage coordinates into mouse events on the topmost
// hit object (mouseEnabled, mouseChildren and visible respected; the stage when nothing else is
// hit), keeps buttons' states, over/out and roll events, the drag and the cursor state that a
// window backend reads.
class Pointer {
public:
    explicit Pointer(Runtime& runtime);

    void move(double stageX, double stageY);
    void down(double stageX, double stageY);
    void up(double stageX, double stageY);
    void wheel(double stageX, double stageY, int delta);

    Point position() const { return position_; }
    bool isDown() const { return down_; }

    // The object that would receive a press at the given stage point.
    std::shared_ptr<InteractiveObject> topmostAt(double stageX, double stageY) const;

    // Cursor state for backends: hidden by Mouse::hide(), hand over button-mode objects.
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool v) { cursorVisible_ = v; }
    Cursor cursor() const { return cursor_; }

    // Drag (one at a time).
    void startDrag(const std::shared_ptr<Sprite>& sprite, bool lockCenter, std::optional<Rectangle> bounds);
    void stopDrag(const Sprite* sprite);
    std::shared_ptr<Sprite> dragged() const { return drag_.lock(); }
    void updateDrag();

    // Re-evaluates over/out after the tree changed under a still pointer.
    void refreshHover();

private:
    // Sends over/out and roll events when the object under the pointer changes; updates the
    // buttons' states and the cursor.
    void updateHover(const std::shared_ptr<InteractiveObject>& target);

    Runtime& runtime_;
    Point position_;
    bool down_ = false;
    bool cursorVisible_ = true;
    Cursor cursor_ = Cursor::Arrow;
    std::weak_ptr<InteractiveObject> over_;
    std::weak_ptr<InteractiveObject> pressed_;
    std::weak_ptr<Sprite> drag_;
    Point dragOffset_;
    bool dragLockCenter_ = false;
    std::optional<Rectangle> dragBounds_;
};

// The system cursor, as in the game's code: Mouse::hide() while a tool replaces the pointer.
struct Mouse {
    static void hide();
    static void show();
    static bool visible();
};

} // namespace rt
