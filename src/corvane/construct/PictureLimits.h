#pragma once
#include "runtime/assets/PictureLimit.h"

namespace corvane {

// What the promotion's pictures may take. They come over plain HTTP from a server that is not
// ours to trust, so each is kept at about twice the size it is drawn at (an icon at most 242
// design pixels, a background 780 × 300), larger ones are scaled down or refused, and all of them
// together share one budget of the current runtime.
struct PictureLimits {
    static constexpr int ICON_SIDE = 512;
    static constexpr int BACKGROUND_LONG = 1560;
    static constexpr int BACKGROUND_SHORT = 600;
    static constexpr size_t BUDGET_BYTES = 16u << 20;

    static rt::PictureLimit icon();
    static rt::PictureLimit background(bool horizontal);
};

} // namespace corvane
