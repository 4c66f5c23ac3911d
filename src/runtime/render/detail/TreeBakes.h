#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "runtime/render/ArtCache.h"
#include "runtime/render/detail/ArtKey.h"
#include "runtime/render/detail/RasterBudget.h"
#include "runtime/render/detail/RasterStore.h"

namespace rt::detail {

// Still subtrees baked whole once they hold still (ArtCache::bakedTree).
class TreeBakes {
public:
    TreeBakes(RasterStore& store, RasterBudget& budget) : store_(store), budget_(budget) {}
    void startFrame();
    // `prefetching`: bakes stop for the frame once they took its rasterising budget.
    Blit baked(uint64_t signature, const Matrix& m, const std::function<Rectangle()>& localBounds,
               const ArtCache::TreeDraw& draw, bool prefetching);
    void clear() { sightings_.clear(); }

private:
    struct Sighting {
        unsigned long last = 0;
        int run = 0; // successive frames asked for
    };
    RasterStore& store_;
    RasterBudget& budget_;
    std::unordered_map<ArtKey, Sighting, ArtKeyHash> sightings_;
    int bakesThisFrame_ = 0;
    double msThisFrame_ = 0;
};

} // namespace rt::detail
