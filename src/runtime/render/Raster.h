#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/core/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

// One rasterisation of a drawing: pixel (0, 0) of `surface` is at user point `origin`, and one
// user unit is `scale` pixels.
struct Raster {
    cairo_surface_t* surface = nullptr; // owned
    Point origin;
    double scale = 1;
    Matrix userToPixel; // where a user point lands in the raster (baked rasters too)
    int width = 0, height = 0;
    // Unique to this raster for the life of the process: tells whether the same pixels stand in again.
    const uint64_t serial = nextSerial();
    ~Raster();
    Raster() = default;
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;
    // Alpha 0..255 of the pixel under a user point (0 outside).
    int alphaAt(const Point& user) const;
    size_t bytes() const;

private:
    static uint64_t nextSerial();
};

// A drawing rendered with its whole device transform but for a whole-pixel translation: blit
// `raster` with its pixel (0, 0) at device pixel (x, y), without resampling. Not `exact` when made
// for a drawing in motion, at a transform a fraction of a pixel off.
struct Blit {
    const Raster* raster = nullptr;
    int x = 0, y = 0;
    bool exact = true;
};

} // namespace rt
