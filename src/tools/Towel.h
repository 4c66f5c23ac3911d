#pragma once
#include <cstdint>
#include <memory>

#include "runtime/core/MovieClip.h"
#include "shell/IDispose.h"
#include "ui/SwingTilt.h"

namespace game {

// The towel (linked class "Towel", child "innerCircle", 22 frames): leans into its horizontal
// moves and, while pressed over the pet, plays "towel" on every fifth tick that moved it more
// than 10 units.
class Towel : public rt::MovieClip, public IDispose {
public:
    static constexpr const char* musicName = "towel";

    void constructed() override;
    void dispose() override;

    void setIsMouseDown(bool down) { m_isMouseDown = down; }
    bool isMouseDown() const { return m_isMouseDown; }
    void setHasTest(bool over) { m_hasTest = over; }
    bool hasTest() const { return m_hasTest; }

    // The part that dries.
    std::shared_ptr<rt::DisplayObject> innerCircle() const { return m_innerCircle; }

private:
    void onEnterFrame();
    void onAdded(rt::Event& event);
    void onRemoved(rt::Event& event);
    void follow();

    std::shared_ptr<rt::DisplayObject> m_innerCircle;
    int32_t m_num = 0;
    SwingTilt m_swing{0.1, 0.4};
    double m_oldX = 0;
    double m_oldY = 0;
    bool m_isMouseDown = false;
    bool m_hasTest = false;
};

} // namespace game
