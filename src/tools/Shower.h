#pragma once
#include "tools/TickingClip.h"

namespace game {

// The shower head (linked class "Shower", children "a", "b", "maskRect"). Its spray "b" fades in
// by 0.1 a tick while pressed and out while released; the looping "shower" sound follows it.
class Shower : public TickingClip {
public:
    static constexpr const char* musicName = "shower";

    void constructed() override;
    void dispose() override;

    void setIsMouseDown(bool down) { m_isDown = down; }
    // The spray is at full strength.
    bool canWash() const;
    // The stage point lies on the spray's drawn water (a shape test).
    bool wash(const rt::Point& stagePoint) const;

private:
    void onEnterFrame() override;

    std::shared_ptr<rt::DisplayObject> m_spray;
    bool m_isDown = false;
    bool m_disposed = false;
};

} // namespace game
