#pragma once
#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>

namespace bench {

struct Apart {
    int pixels = 0;   // with a channel further apart than the tolerance
    int farthest = 0; // the largest difference of any channel
};

// How far two image surfaces of one size are apart, for the benchmarks' pixel checks.
inline Apart pixelsApart(cairo_surface_t* a, cairo_surface_t* b, int tolerance) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    Apart apart;
    for (int y = 0; y < h; ++y) {
        auto* p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        auto* q = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x) {
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((p[x] >> shift) & 255) - int((q[x] >> shift) & 255)));
            apart.pixels += worst > tolerance;
            apart.farthest = std::max(apart.farthest, worst);
        }
    }
    return apart;
}

} // namespace bench
