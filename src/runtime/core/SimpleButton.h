#pragma once
#include <memory>

#include "runtime/core/DisplayObject.h"

namespace rt {

// A button with up, over, down and hit states. The shown state follows the pointer; the hit state
// decides what counts as over the button (it is never drawn).
class SimpleButton : public InteractiveObject {
public:
    enum class State { Up, Over, Down };

    SimpleButton(std::shared_ptr<DisplayObject> up = nullptr, std::shared_ptr<DisplayObject> over = nullptr,
                 std::shared_ptr<DisplayObject> down = nullptr, std::shared_ptr<DisplayObject> hit = nullptr);

    std::shared_ptr<DisplayObject> upState() const { return up_; }
    std::shared_ptr<DisplayObject> overState() const { return over_; }
    std::shared_ptr<DisplayObject> downState() const { return down_; }
    std::shared_ptr<DisplayObject> hitTestState() const { return hit_; }
    void setUpState(std::shared_ptr<DisplayObject> s) { up_ = std::move(s); }
    void setOverState(std::shared_ptr<DisplayObject> s) { over_ = std::move(s); }
    void setDownState(std::shared_ptr<DisplayObject> s) { down_ = std::move(s); }
    void setHitTestState(std::shared_ptr<DisplayObject> s) { hit_ = std::move(s); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool v) { enabled_ = v; }
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }

    State state() const { return state_; }
    void setState(State s) { state_ = s; } // driven by the pointer
    // The object drawn now (falls back to the up state).
    std::shared_ptr<DisplayObject> currentStateObject() const;

    Rectangle contentBounds() const override;
    bool hitTestContent(const Point& local) const override;
    void paintContent(cairo_t* cr, double deviceScale) const override;

private:
    std::shared_ptr<DisplayObject> up_, over_, down_, hit_;
    bool enabled_ = true;
    bool useHandCursor_ = true;
    State state_ = State::Up;
};

} // namespace rt
