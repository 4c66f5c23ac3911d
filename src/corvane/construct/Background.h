#pragma once
#include <memory>
#include <string>

#include "runtime/core/Sprite.h"

namespace corvane {

struct AuthAnswer;
class LoadThumb;

// A version-1 background: an invisible rectangle of the design size (780 × 300, or 300 × 780
// upright), so that it measures that before its picture has arrived, and above it the clip that
// receives the picture.
class Background : public rt::Sprite {
public:
    static constexpr double LONG = 780;
    static constexpr double SHORT = 300;

    // The picture `image_h` (horizontal) or `image_v` of the authorisation answer, from the image
    // base; without a usable file name it is a plain panel.
    static std::shared_ptr<Background> make(bool horizontal, const AuthAnswer& answer);
    // No picture: a plain rounded panel in the game's colours.
    static std::shared_ptr<Background> plain(bool horizontal);

    bool horizontal() const { return horizontal_; }
    std::shared_ptr<rt::Sprite> picture;

private:
    static std::shared_ptr<Background> frame(bool horizontal);
    bool horizontal_ = true;
    std::shared_ptr<LoadThumb> loader_;
};

} // namespace corvane
