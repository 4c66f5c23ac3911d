#pragma once
#include "tools/PointerTool.h"

namespace game {

// The tooth brush (linked class "ToothBrush"): no swing; while pressed over the teeth, a move of
// more than about 7 units starts "toothBrush" (twice through) unless it is still playing.
class ToothBrush : public PointerTool {
public:
    static constexpr const char* musicName = "toothBrush";

private:
    void onTick() override;
};

} // namespace game
