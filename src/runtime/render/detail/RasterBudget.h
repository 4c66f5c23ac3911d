#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <functional>
#include <memory>
#include <unordered_map>

#include "runtime/render/ArtCache.h"
#include "runtime/render/detail/ArtKey.h"

namespace rt::detail {

// The frames' thread's rasterising time: what this frame spent, and what a raster is guessed to
// cost before it is made, from what rasterising took lately (per file, on either thread).
class RasterBudget {
public:
    explicit RasterBudget(const ElementIds& names) : names_(names) {}

    void startFrame();
    bool left() const { return msThisFrame_ < ArtCache::kRasterBudgetMs; }
    // Whether rasterising this many pixels of a document (0: any) fits in the frame. With a prefetch
    // thread to hand work to, the guess must fit in ArtCache::kRasterMsBesideThread; without one,
    // small rasters are always made and larger ones while time is left.
    bool affordable(double pixels, unsigned long serial, bool prefetching) const;
    // `make` run and timed against the frame.
    std::unique_ptr<Raster> timed(const ArtKey& key, const std::function<std::unique_ptr<Raster>()>& make);
    // Work timed elsewhere (a subtree's bake), for the frame's account.
    void note(const ArtKey& key, double ms);

    // A speed timed on the prefetch thread, unless this thread timed one already.
    void knowSpeed(unsigned long serial, double msPerPixel) { speedOf_.try_emplace(serial, msPerPixel); }
    void forget(unsigned long serial) { speedOf_.erase(serial); }
    void clear() { speedOf_.clear(); }
    const ArtCache::FrameWork& work() const { return work_; }

private:
    const ElementIds& names_;
    double msThisFrame_ = 0;
    double msPerPixel_ = ArtCache::kGuessMsPerMegapixel / 1e6; // as timed lately
    std::unordered_map<unsigned long, double> speedOf_;        // per document, as last timed
    ArtCache::FrameWork work_;
};

} // namespace rt::detail
