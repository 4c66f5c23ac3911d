#pragma once
#include <cstdint>

#include "tools/PointerTool.h"
#include "ui/SwingTilt.h"

namespace game {

// The coat brush (linked class "Brush"): leans into its horizontal moves and, while pressed over
// the pet, plays "brush" on every third tick that moved it more than 10 units.
class Brush : public PointerTool {
public:
    static constexpr const char* musicName = "brush";

private:
    void onEnterFrame() override;
    void follow() override;

    int32_t m_num = 0;
    SwingTilt m_swing{0.8, 0.4};
};

} // namespace game
