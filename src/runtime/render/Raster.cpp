/*
 * Numbers rasters, destroys their cairo surfaces with them, and reports their memory use and the
 * alpha under a user point, read straight from the surface's pixels through userToPixel.
 */
#include "runtime/render/Raster.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace rt {

uint64_t Raster::nextSerial() {
    static std::atomic<uint64_t> last{0}; // rasters are made on the prefetch thread too
    return ++last;
}

Raster::~Raster() {
    if (surface) cairo_surface_destroy(surface);
}

size_t Raster::bytes() const {
    return surface ? static_cast<size_t>(cairo_image_surface_get_stride(surface)) * height : 64;
}

int Raster::alphaAt(const Point& user) const {
    if (!surface) return 0;
    Point p = userToPixel.transformPoint(user);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return 0;
    // Clamped before the cast, since a double outside int's range has no defined conversion. With
    // width 100, 1e12 becomes 100 and -0.3 floors to -1, and both are then rejected as outside.
    int px = static_cast<int>(std::clamp(std::floor(p.x), -1.0, double(width)));
    int py = static_cast<int>(std::clamp(std::floor(p.y), -1.0, double(height)));
    if (px < 0 || py < 0 || px >= width || py >= height) return 0;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(py) * stride + px * 4);
    return static_cast<int>(pixel >> 24);
}

} // namespace rt
