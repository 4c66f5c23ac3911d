#pragma once
#include "tools/PointerTool.h"
#include "ui/SwingTilt.h"

namespace game {

// The sponge (linked class "Sponge"): leans into its horizontal moves and plays "sponge" on
// every third tick on which it is pressed and moved more than 10 units.
class Sponge : public PointerTool {
public:
    static constexpr const char* SOUND = "sponge";

private:
    void onEnterFrame() override;
    void follow() override;

    int32_t m_num = 0;
    SwingTilt m_swing{0.8, 0.4};
};

} // namespace game
