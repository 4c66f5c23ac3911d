#pragma once
#include "tools/TickingClip.h"
#include "ui/SwingTilt.h"

namespace game {

// A tool clip that follows the pointer: it ticks from construction until it leaves the stage,
// and remembers where it stood on the last tick. The scene tells it whether it is pressed and
// whether it is over its target.
class PointerTool : public TickingClip {
public:
    // Subclasses that take children first call this after them.
    void constructed() override;

    void setIsMouseDown(bool down) { m_isMouseDown = down; }
    bool isMouseDown() const { return m_isMouseDown; }
    void setHasTest(bool over) { m_hasTest = over; }
    bool hasTest() const { return m_hasTest; }

protected:
    // The tick's work; m_oldX / m_oldY still hold the last tick's place.
    virtual void onTick() = 0;
    // Starts the last position (and a swing's follower) where the clip stands: at construction
    // and again when first added, since a placing timeline moves the clip after creation.
    virtual void follow();
    // Moved more than 10 units since the last tick.
    bool movedFar() const;

    double m_oldX = 0;
    double m_oldY = 0;
    bool m_isMouseDown = false;
    bool m_hasTest = false;

private:
    void onEnterFrame() final;
    void onAdded(rt::Event& event);
};

// A pointer tool that leans into its horizontal moves with the swing tilt.
class SwingingTool : public PointerTool {
protected:
    explicit SwingingTool(SwingTilt swing) : m_swing(swing) {}

    void follow() override;
    // Steps the swing `steps` times towards where the clip stands and leans by it.
    void lean(int steps = 1);

    SwingTilt m_swing;
};

} // namespace game
