#pragma once
#include "runtime/core/MovieClip.h"
#include "shell/IDispose.h"
#include "ui/SwingTilt.h"

namespace game {

// The sponge (linked class "Sponge"): leans into its horizontal moves and plays "sponge" on
// every third tick on which it is pressed and moved more than 10 units.
class Sponge : public rt::MovieClip, public IDispose {
public:
    static constexpr const char* SOUND = "sponge";

    void constructed() override;
    void dispose() override;

    void setIsMouseDown(bool down) { m_isMouseDown = down; }
    bool isMouseDown() const { return m_isMouseDown; }

private:
    void onEnterFrame();
    void onAdded(rt::Event& event);
    void onRemoved(rt::Event& event);
    void follow(); // the swing follower and last position start where the clip stands

    int32_t m_num = 0;
    SwingTilt m_swing{0.8, 0.4};
    double m_oldX = 0;
    double m_oldY = 0;
    bool m_isMouseDown = false;
};

} // namespace game
