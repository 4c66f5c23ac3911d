#pragma once
#include "runtime/core/MovieClip.h"
#include "shell/IDispose.h"

namespace game {

// The tooth brush (linked class "ToothBrush"): no swing; while pressed over the teeth, a move of
// more than about 7 units starts "toothBrush" (twice through) unless it is still playing.
class ToothBrush : public rt::MovieClip, public IDispose {
public:
    static constexpr const char* musicName = "toothBrush";

    void constructed() override;
    void dispose() override;

    void setIsMouseDown(bool down) { m_isMouseDown = down; }
    bool isMouseDown() const { return m_isMouseDown; }
    void setHasTest(bool over) { m_hasTest = over; }
    bool hasTest() const { return m_hasTest; }

private:
    void onEnterFrame();
    void onAdded(rt::Event& event);
    void onRemoved(rt::Event& event);

    double m_oldX = 0;
    double m_oldY = 0;
    bool m_isMouseDown = false;
    bool m_hasTest = false;
};

} // namespace game
