#pragma once
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Geometry.h"

namespace corvane {

struct BannerParams;

inline constexpr const char* HORIZONTAL = "horizontal";
inline constexpr const char* VERTICAL = "vertical";

// The version-1 row: an icon side and the gap that leaves four equal gaps around three icons.
struct ThumbDimensions {
    double size = 0;
    double gap = 0;
};
ThumbDimensions thumbDimensions(const std::string& type, double contWidth, double contHeight, double thumbSize);

// Top-left corners of the row's three places inside the content rectangle, first to third;
// empty for a type that is neither horizontal nor vertical.
std::vector<rt::Point> rowPlaces(const std::string& type, double contWidth, double contHeight,
                                 const ThumbDimensions& dims);

// Where the version-2 skin stands in the banner. An alignment other than -1, 0 or 1 leaves the
// coordinate it governs where it was (nullopt).
struct SkinPlacement {
    double scale = 1;
    std::optional<double> x, y;
};
inline constexpr double SKIN_WIDTH = 340 - 50;
inline constexpr double SKIN_HEIGHT = 200 + 40;
SkinPlacement skinPlacement(const BannerParams& params, int align);

} // namespace corvane
