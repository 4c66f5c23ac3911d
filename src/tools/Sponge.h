#pragma once
#include <cstdint>

#include "tools/PointerTool.h"

namespace game {

// The sponge (linked class "Sponge"): leans into its horizontal moves and plays "sponge" on
// every third tick on which it is pressed and moved more than 10 units.
class Sponge : public SwingingTool {
public:
    Sponge() : SwingingTool({0.8, 0.4}) {}
    static constexpr const char* SOUND = "sponge";

private:
    void onTick() override;

    int32_t m_num = 0;
};

} // namespace game
