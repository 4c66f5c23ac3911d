#pragma once
#include <cstdint>
#include <memory>

#include "tools/PointerTool.h"

namespace game {

// The towel (linked class "Towel", child "innerCircle", 22 frames): leans into its horizontal
// moves and, while pressed over the pet, plays "towel" on every fifth tick that moved it more
// than 10 units.
class Towel : public SwingingTool {
public:
    Towel() : SwingingTool({0.1, 0.4}) {}
    static constexpr const char* musicName = "towel";

    void constructed() override;

    // The part that dries.
    std::shared_ptr<rt::DisplayObject> innerCircle() const { return m_innerCircle; }

private:
    void onTick() override;

    std::shared_ptr<rt::DisplayObject> m_innerCircle;
    int32_t m_num = 0;
};

} // namespace game
