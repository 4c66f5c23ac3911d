#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <array>
#include <memory>
#include <string>

#include "runtime/core/Geometry.h"

namespace rt {
class SvgDocument;
struct Raster;
} // namespace rt

namespace rt::detail {

constexpr int kMaxRasterSide = 4096;
constexpr double kMaxBakedPixels = 2048.0 * 2048.0;

// Both make a raster whatever happens: errors go to `error` when given (off the runtime's thread),
// else to the log; the raster is empty when the drawing has no ink.

// The drawing at `scale`, its bounds on whole pixels.
std::unique_ptr<Raster> rasterise(const SvgDocument& document, const std::string& elementId, double scale,
                                  std::string* error = nullptr);
// The drawing rendered with linear part (a, b, c, d) and sub-pixel offset (tx, ty) of `m`; pixel
// (0, 0) sits at the whole-pixel device offset stored in `origin`.
std::unique_ptr<Raster> bake(const SvgDocument& document, const std::string& elementId, const Matrix& m,
                             std::string* error = nullptr);

// The grid of transforms drawings are baked at: fine enough that no point moves by more than
// ArtCache::kBakeDrift pixels either way.
struct BakeCell {
    std::array<int, 6> cell{};
    double step = 1;
    // The cell of `m` for a drawing of bounds `b`; false for transforms too wild to bake.
    bool place(const Rectangle& b, const Matrix& m);
    Matrix snapped() const;
};

bool tooBigToBake(const Rectangle& device);

} // namespace rt::detail
