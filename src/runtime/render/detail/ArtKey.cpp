/*
 * Turns scales, keys and element ids into the compact values that rasters are looked up by. Equal
 * inputs give equal results, and an element keeps the number it first got.
 */
#include "runtime/render/detail/ArtKey.h"

#include <algorithm>
#include <cmath>

namespace rt::detail {

int bucketOf(double deviceScale) {
    double s = std::isfinite(deviceScale) ? std::clamp(deviceScale, 1.0 / 64, 64.0) : 1.0;
    // Rounds up so that a raster is shrunk rather than enlarged: 1.5 gives ceil(2.34) = 3, a scale
    // of about 1.68. The 1e-9 keeps rounding noise from lifting an exact step to the next.
    return std::clamp(static_cast<int>(std::ceil(std::log2(s) * 4 - 1e-9)), kMinBucket, kMaxBucket);
}

double scaleOfBucket(int bucket) { return std::pow(2.0, bucket / 4.0); }

size_t ArtKeyHash::operator()(const ArtKey& key) const {
    uint64_t h = key.document * 0x9e3779b97f4a7c15ULL ^ (uint64_t{key.element} << 32 | uint32_t(key.bucket));
    for (int64_t v : key.cell) h = (h ^ uint64_t(v)) * 0x100000001b3ULL;
    return static_cast<size_t>(h ^ (h >> 29));
}

std::array<int64_t, 6> wide(const std::array<int, 6>& cell) {
    return {cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]};
}

uint32_t ElementIds::of(const std::string& elementId) {
    if (elementId.empty()) return 0;
    // names_ starts with "" at 0, so the first new id gets 1.
    auto [it, fresh] = ids_.try_emplace(elementId, static_cast<uint32_t>(names_.size()));
    if (fresh) names_.push_back(elementId);
    return it->second;
}

} // namespace rt::detail
