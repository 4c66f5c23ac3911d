#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace rt::detail {

// Scale buckets are powers of 2^(1/4); the other kinds of raster sit below every bucket.
constexpr int kMinBucket = -24, kMaxBucket = 24; // 1/64 .. 64
constexpr int kNoBucket = INT_MIN;
constexpr int kHitBucket = INT_MIN + 1;
constexpr int kBakedBucket = INT_MIN + 2;
constexpr int kTreeBucket = INT_MIN + 3;
constexpr int kMotionBucket = INT_MIN + 4; // by rotation and scale step (MotionRasters::Placement::cell)

int bucketOf(double deviceScale);
double scaleOfBucket(int bucket);

// What a raster is of: document (for a subtree: its signature), interned element id, scale bucket
// (or kind), and for baked and motion rasters the grid cell of the transform (a subtree's: its
// exact transform's bits).
struct ArtKey {
    uint64_t document = 0;
    uint32_t element = 0;
    int bucket = 0;
    std::array<int64_t, 6> cell{};
    bool operator==(const ArtKey&) const = default;
    // The key of the drawing alone, under which its rasters are listed.
    ArtKey drawing() const { return {document, element, 0, {}}; }
};

struct ArtKeyHash {
    size_t operator()(const ArtKey& key) const;
};
using ArtKeySet = std::unordered_set<ArtKey, ArtKeyHash>;

std::array<int64_t, 6> wide(const std::array<int, 6>& cell);

// Element ids as small numbers for the keys, and back for messages.
class ElementIds {
public:
    uint32_t of(const std::string& elementId);
    const std::string& name(uint32_t element) const { return names_[element]; }

private:
    std::unordered_map<std::string, uint32_t> ids_;
    std::vector<std::string> names_{""};
};

} // namespace rt::detail
