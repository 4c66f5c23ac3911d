/*
 * Times rasterising against the current frame and guesses what further rasters will cost. timed()
 * runs the caller's maker, charges its duration to the frame and learns a speed from larger
 * rasters; with a prefetch thread, affordable() uses those speeds. startFrame() resets the
 * spending but keeps the speeds.
 */
#include "runtime/render/detail/RasterBudget.h"

#include <chrono>

#include "runtime/render/Drawing.h"

namespace rt::detail {

namespace {
constexpr double kSmallPixels = 200.0 * 200.0;
constexpr double kTimedPixels = 64 * 64; // smaller rasters cost mostly their setting up
} // namespace

void RasterBudget::startFrame() {
    msThisFrame_ = 0;
    work_ = {};
}

bool RasterBudget::affordable(double pixels, unsigned long serial, bool prefetching) const {
    if (!prefetching) return pixels <= kSmallPixels || left();
    auto speed = speedOf_.find(serial);
    // A document without a speed of its own takes the running average: 50000 pixels at 0.00002 ms
    // each add 1 ms to what the frame has spent.
    const double guess = pixels * (speed != speedOf_.end() ? speed->second : msPerPixel_);
    return msThisFrame_ + guess <= ArtCache::kRasterMsBesideThread;
}

std::unique_ptr<Raster> RasterBudget::timed(const ArtKey& key, const std::function<std::unique_ptr<Raster>()>& make) {
    auto start = std::chrono::steady_clock::now();
    auto made = make();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    msThisFrame_ += ms;
    note(key, ms);
    if (const double pixels = double(made->width) * made->height; pixels >= kTimedPixels) {
        // A quarter of the way to the newest timing, so one odd raster shifts the guess little:
        // 0.004 averaged with 0.008 gives 0.005. The document's own speed is simply replaced.
        msPerPixel_ = 0.75 * msPerPixel_ + 0.25 * ms / pixels;
        if (key.bucket != kTreeBucket) speedOf_[key.document] = ms / pixels;
    }
    return made;
}

void RasterBudget::note(const ArtKey& key, double ms) {
    ++work_.rasters;
    work_.ms += ms;
    // The label below is built only for a raster at least as slow as the slowest so far, which
    // spares the others the walk through the loaded files.
    if (ms < work_.slowestMs) return;
    work_.slowestMs = ms;
    const int bucket = key.bucket;
    std::string file = bucket == kTreeBucket ? "" : std::to_string(key.document);
    if (bucket != kTreeBucket)
        for (const auto& doc : SvgDocument::loadedFiles())
            if (doc->serial() == key.document) file = doc->path();
    work_.slowest = file + "#" + names_.name(key.element) +
                    (bucket == kTreeBucket     ? " (subtree)"
                     : bucket == kHitBucket    ? " (hit test)"
                     : bucket == kBakedBucket  ? " (baked)"
                                               : " (bucket " + std::to_string(bucket) + ")");
}

} // namespace rt::detail
