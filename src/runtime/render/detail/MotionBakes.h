#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <functional>

#include "runtime/render/MotionRasters.h"
#include "runtime/render/Raster.h"
#include "runtime/render/detail/ArtKey.h"
#include "runtime/render/detail/RasterStore.h"

namespace rt::detail {

// Drawings in motion blitted from rasters of their rotation and scale steps (MotionRasters), kept
// in the store; a step is made once it is asked for a second time, within the frame's time for them.
class MotionBakes {
public:
    explicit MotionBakes(RasterStore& store) : store_(store) {}
    // `bucketRaster` gives the raster of the drawing's scale bucket at `m` (or a stand-in);
    // `askThread` has a step too large for a frame made on the prefetch thread.
    Blit blit(const ArtKey& drawing, const Rectangle& bounds, const Matrix& m,
              const std::function<const Raster*()>& bucketRaster,
              const std::function<void(const ArtKey& step, const Matrix& snapped)>& askThread);
    void clear() { sightings_.clear(); }

private:
    RasterStore& store_;
    MotionRasters motion_;
    ArtKeySet sightings_; // steps asked for once, not made yet
};

} // namespace rt::detail
