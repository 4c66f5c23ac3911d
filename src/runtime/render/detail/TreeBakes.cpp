#include "runtime/render/detail/TreeBakes.h"

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "runtime/render/RasterMemory.h"
#include "runtime/render/detail/ArtRasterise.h"

namespace rt::detail {

namespace {
constexpr double kTreePad = 2; // anti-aliasing just outside the measured bounds
constexpr size_t kMostSightings = 4096;
} // namespace

void TreeBakes::startFrame() {
    bakesThisFrame_ = 0;
    msThisFrame_ = 0;
    if (sightings_.size() > kMostSightings)
        for (auto it = sightings_.begin(); it != sightings_.end();)
            it = it->second.last + 1 < store_.frame() ? sightings_.erase(it) : std::next(it);
}

Blit TreeBakes::baked(uint64_t signature, const Matrix& m, const std::function<Rectangle()>& localBounds,
                      const ArtCache::TreeDraw& draw, bool prefetching) {
    const double parts[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    for (double v : parts)
        if (!std::isfinite(v) || std::abs(v) > 1e7) return {};
    // Exact transforms (a still subtree's matrices repeat bit for bit), but for a whole-pixel
    // translation, which the blit supplies.
    double ix = std::floor(m.tx), iy = std::floor(m.ty);
    const double exact[6] = {m.a, m.b, m.c, m.d, m.tx - ix, m.ty - iy};
    ArtKey key{signature, 0, kTreeBucket, {}};
    std::memcpy(key.cell.data(), exact, sizeof exact);

    const Raster* r = store_.find(key);
    if (!r) {
        // A subtree costs a whole redraw to bake: wait for a third identical frame, so that one
        // that holds still only now and then is not baked in vain.
        const unsigned long frame = store_.frame();
        auto& seen = sightings_[key];
        seen.run = seen.last + 1 == frame ? seen.run + 1 : 1;
        seen.last = frame;
        if (seen.run < ArtCache::kTreeSteadyFrames || bakesThisFrame_ >= ArtCache::kTreeBakesPerFrame ||
            (prefetching && msThisFrame_ >= ArtCache::kRasterBudgetMs))
            return {};
        Matrix local{exact[0], exact[1], exact[2], exact[3], exact[4], exact[5]};
        Rectangle device = local.transformRect(localBounds());
        auto raster = std::make_unique<Raster>();
        if (!device.isEmpty() && device.width * device.height <= kMaxBakedPixels && device.width < kMaxRasterSide &&
            device.height < kMaxRasterSide) {
            double px0 = std::floor(device.x - kTreePad), py0 = std::floor(device.y - kTreePad);
            double px1 = std::ceil(device.right() + kTreePad), py1 = std::ceil(device.bottom() + kTreePad);
            raster->width = static_cast<int>(px1 - px0);
            raster->height = static_cast<int>(py1 - py0);
            raster->origin = {px0, py0};
            raster->surface = RasterMemory::newSurface(raster->width, raster->height);
            cairo_t* cr = cairo_create(raster->surface);
            auto start = std::chrono::steady_clock::now();
            bool faithful = draw(cr, Matrix{local.a, local.b, local.c, local.d, local.tx - px0, local.ty - py0});
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            budget_.note(key, ms);
            msThisFrame_ += ms;
            cairo_destroy(cr);
            cairo_surface_flush(raster->surface);
            ++bakesThisFrame_;
            if (!faithful) {
                // Still steady: try again next frame, or once steady again while the art inside
                // comes from the prefetch thread (not a whole redraw in vain every frame).
                if (prefetching) seen.run = 0;
                return {};
            }
        } // else: nothing drawn, or too big to keep; remembered empty so it is not measured again
        sightings_.erase(key);
        r = &store_.insert(key, std::move(raster));
    }
    if (!r->surface) return {};
    return {r, static_cast<int>(ix + r->origin.x), static_cast<int>(iy + r->origin.y)};
}

} // namespace rt::detail
