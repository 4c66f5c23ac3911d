#pragma once
#include <cstdint>
#include <memory>

#include "tools/PointerTool.h"
#include "ui/SwingTilt.h"

namespace game {

// The towel (linked class "Towel", child "innerCircle", 22 frames): leans into its horizontal
// moves and, while pressed over the pet, plays "towel" on every fifth tick that moved it more
// than 10 units.
class Towel : public PointerTool {
public:
    static constexpr const char* musicName = "towel";

    void constructed() override;

    // The part that dries.
    std::shared_ptr<rt::DisplayObject> innerCircle() const { return m_innerCircle; }

private:
    void onEnterFrame() override;
    void follow() override;

    std::shared_ptr<rt::DisplayObject> m_innerCircle;
    int32_t m_num = 0;
    SwingTilt m_swing{0.1, 0.4};
};

} // namespace game
