#include "runtime/render/detail/MotionBakes.h"

#include <chrono>

#include "runtime/render/ArtCache.h"
#include "runtime/render/Renderer.h"

namespace rt::detail {

namespace {
constexpr size_t kMostSightings = 16384;
constexpr int kFinerBuckets = 2; // resampled down by at most 2^(3/4): edges stay clean
constexpr double kBytesPerPixel = 4;
constexpr int kCoarsePhaseSteps = 2; // half a pixel: at most a quarter of a pixel off
} // namespace

Blit MotionBakes::blit(const ArtKey& drawing, const Rectangle& bounds, const Matrix& m,
                       const std::function<const Raster*()>& bucketRaster,
                       const std::function<void(const ArtKey& step, const Matrix& snapped)>& askThread) {
    auto source = [&]() -> const Raster* {
        // Growing or shrinking, a drawing crosses buckets: a raster a little finer, already made,
        // serves without a new rasterisation.
        const int bucket = bucketOf(deviceScaleOf(m));
        int finer = INT_MIN;
        store_.forEachRasterOf(drawing, bucket, bucket + kFinerBuckets, SIZE_MAX, [&](int other, const Raster& r) {
            if (r.surface && (finer == INT_MIN || other < finer)) finer = other;
        });
        if (finer != INT_MIN) return store_.find(ArtKey{drawing.document, drawing.element, finer, {}});
        return bucketRaster();
    };
    const double reach = motion_.reach(drawing.document, drawing.element, source);
    auto place = reach < 0 ? std::nullopt : MotionRasters::place(bounds, reach, m);
    if (!place) return {};
    // Gliding, a drawing goes through the sub-pixel offsets of its step: when their rasters cannot
    // all stay, each is made again and again at more than resampling the drawing costs. A large
    // drawing is placed on half pixels; one too large for those too is resampled.
    const Rectangle device = place->snapped.transformRect(bounds);
    const double bytes = device.width * device.height * kBytesPerPixel, room = double(store_.motionBudget());
    if (bytes * MotionRasters::kPhaseSteps > room) {
        if (bytes * kCoarsePhaseSteps > room) return {};
        place = MotionRasters::place(bounds, reach, m, kCoarsePhaseSteps);
        if (!place) return {};
    }
    ArtKey key{drawing.document, drawing.element, kMotionBucket, wide(place->cell)};
    const Raster* r = store_.find(key);
    if (!r) {
        // A step seen once is resampled directly: a drawing that grows and turns at once, never
        // the same way twice, fills the cache with nothing.
        if (sightings_.insert(key).second) {
            if (sightings_.size() > kMostSightings) sightings_ = {key};
            return {};
        }
        if (device.width * device.height > MotionRasters::kMostPixels) {
            askThread(key, place->snapped);
            return {};
        }
        if (!motion_.budgetLeft(store_.frame())) return {};
        const Raster* from = source();
        // A coarser bucket standing in (this frame's rasterising time is spent) would be kept blurred.
        if (!from || from->scale < ArtCache::bucketScale(deviceScaleOf(m)) * (1 - 1e-9)) return {};
        auto start = std::chrono::steady_clock::now();
        auto made = MotionRasters::resample(*from, bounds, place->snapped);
        motion_.spent(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        sightings_.erase(key);
        r = &store_.insert(key, std::move(made));
    } else {
        motion_.blitted(store_.frame());
    }
    if (!r->surface) return {};
    return {r, place->x + static_cast<int>(r->origin.x), place->y + static_cast<int>(r->origin.y), false};
}

} // namespace rt::detail
