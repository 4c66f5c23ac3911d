#pragma once
#include <cstdint>

#include "tools/PointerTool.h"

namespace game {

// The coat brush (linked class "Brush"): leans into its horizontal moves and, while pressed over
// the pet, plays "brush" on every third tick that moved it more than 10 units.
class Brush : public SwingingTool {
public:
    Brush() : SwingingTool({0.8, 0.4}) {}
    static constexpr const char* musicName = "brush";

private:
    void onTick() override;

    int32_t m_num = 0;
};

} // namespace game
