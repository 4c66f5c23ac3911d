#pragma once
#include <cstdint>

#include "tools/TickingClip.h"

namespace game {

// A tuft of fur (linked class "Fur") that fluffs into view by 0.15 a tick while the dryer blows
// on it and fades by 0.15 a tick otherwise. It counts the drying ticks written to it.
class Fur : public TickingClip {
public:
    static constexpr int MULTI_TIME = 8;

    void constructed() override;

    void setShowDry(bool on) { m_isDown = on; }
    // True once MULTI_TIME drying ticks have been counted.
    bool hasFly() const { return m_flyIndex >= MULTI_TIME; }
    // Any value written counts one more drying tick.
    void setHasFly(bool) { ++m_flyIndex; }

private:
    void onEnterFrame() override;

    bool m_isDown = false;
    int32_t m_flyIndex = 0;
};

} // namespace game
