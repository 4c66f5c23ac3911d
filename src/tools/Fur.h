#pragma once
#include <cstdint>

#include "common/IDispose.h"
#include "runtime/core/MovieClip.h"

namespace game {

// A tuft of fur (linked class "Fur") that fluffs into view by 0.15 a tick while the dryer blows
// on it and fades by 0.15 a tick otherwise. It counts the drying ticks written to it.
class Fur : public rt::MovieClip, public IDispose {
public:
    static constexpr int MULTI_TIME = 8;

    void constructed() override;
    void dispose() override;

    void setShowDry(bool on) { m_isDown = on; }
    // True once MULTI_TIME drying ticks have been counted.
    bool hasFly() const { return m_flyIndex >= MULTI_TIME; }
    // Any value written counts one more drying tick.
    void setHasFly(bool) { ++m_flyIndex; }

private:
    void onEnterFrame();
    void onRemoved(rt::Event& event);

    bool m_isDown = false;
    int32_t m_flyIndex = 0;
};

} // namespace game
