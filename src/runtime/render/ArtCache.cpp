#include "runtime/render/ArtCache.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "runtime/core/Runtime.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/RasterMemory.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/detail/ArtAhead.h"
#include "runtime/render/detail/ArtKey.h"
#include "runtime/render/detail/ArtRasterise.h"
#include "runtime/render/detail/MotionBakes.h"
#include "runtime/render/detail/RasterBudget.h"
#include "runtime/render/detail/RasterStore.h"
#include "runtime/render/detail/TreeBakes.h"

namespace rt {

using namespace detail;

struct detail::ArtCacheParts {
    explicit ArtCacheParts(size_t byteBudget) : store(byteBudget) {}
    ElementIds elements;
    RasterStore store;
    RasterBudget budget{elements};
    ArtAhead ahead{store, budget, elements};
    TreeBakes trees{store, budget};
    MotionBakes motion{store};
    // Transforms not baked yet: the frame each was last asked for.
    std::unordered_map<ArtKey, unsigned long, ArtKeyHash> sightings;
    int bakesThisFrame = 0;
};

namespace {

constexpr double kMinHitScale = 0.75;
constexpr double kMostHitPixels = 256.0 * 1024;
constexpr size_t kHitCandidates = 16;
constexpr size_t kMostSightings = 4096;

// Never destroyed: documents held by other statics may die after every ordinary static.
std::vector<ArtCache*>& liveCaches() {
    static auto* caches = new std::vector<ArtCache*>();
    return *caches;
}

// Where the drawing's bake at `m` is kept, with `cell` placed for it; nothing when it cannot have
// one (no ink, flattened).
std::optional<ArtKey> bakeKeyOf(ArtCacheParts& p, const SvgDocument& document, const std::string& elementId,
                                const Rectangle& bounds, const Matrix& m, BakeCell& cell) {
    if (bounds.isEmpty() || !cell.place(bounds, m)) return std::nullopt;
    return ArtKey{document.serial(), p.elements.of(elementId), kBakedBucket, wide(cell.cell)};
}

} // namespace

ArtCache::ArtCache(size_t byteBudget) : parts_(std::make_unique<ArtCacheParts>(byteBudget)) {
    liveCaches().push_back(this);
}

ArtCache::~ArtCache() {
    auto& caches = liveCaches();
    caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
    parts_->ahead.prefetchFiles(false);
}

ArtCache& ArtCache::current() { return *Runtime::current().singleton<ArtCache>(); }

void ArtCache::forgetDocument(unsigned long serial) {
    if (ArtPrefetcher::onThisThread()) return; // its copies key nothing
    for (ArtCache* cache : liveCaches()) cache->dropDocument(serial);
}

double ArtCache::bucketScale(double deviceScale) { return scaleOfBucket(bucketOf(deviceScale)); }

bool ArtCache::budgetLeft() const { return parts_->budget.left(); }
const ArtCache::FrameWork& ArtCache::frameWork() const { return parts_->budget.work(); }
size_t ArtCache::bytes() const { return parts_->store.bytes(); }
size_t ArtCache::bytesMadeAhead() const { return parts_->ahead.waitingBytes(); }
size_t ArtCache::motionBytes() const { return parts_->store.motionBytes(); }
size_t ArtCache::entries() const { return parts_->store.entries(); }
size_t ArtCache::byteBudget() const { return parts_->store.budget(); }
void ArtCache::setByteBudget(size_t bytes) { parts_->store.setBudget(bytes); }

void ArtCache::prefetchFiles(bool on) { parts_->ahead.prefetchFiles(on); }
void ArtCache::waitForPrefetch() { parts_->ahead.waitUntilIdle(); }
void ArtCache::prepare(const std::vector<ArtRef>& art) { parts_->ahead.prepare(art); }
void ArtCache::prepareNow(const std::vector<ArtRef>& art) { parts_->ahead.prepareNow(art); }
void ArtCache::setStageScale(double scaleX, double scaleY) { parts_->ahead.setStageScale(scaleX, scaleY); }

void ArtCache::beginFrame(double deviceScaleX, double deviceScaleY) {
    auto& p = *parts_;
    p.store.nextFrame();
    framesMissing_ = missedThisFrame_ ? framesMissing_ + 1 : 0;
    missedThisFrame_ = false;
    p.ahead.startFrame(deviceScaleX, deviceScaleY);
    // Pixel memory kept for reuse is the cache's too: it gets only the room the rasters leave.
    const size_t held = p.store.bytes() + bytesMadeAhead();
    RasterMemory::keepAtMost(held < p.store.budget() ? p.store.budget() - held : 0);
    p.bakesThisFrame = 0;
    p.trees.startFrame();
    p.budget.startFrame();
    const unsigned long frame = p.store.frame();
    if (p.sightings.size() > kMostSightings)
        for (auto it = p.sightings.begin(); it != p.sightings.end();)
            it = it->second + 1 < frame ? p.sightings.erase(it) : std::next(it);
}

const Raster* ArtCache::raster(const SvgDocument& document, const std::string& elementId, double deviceScale) {
    auto& p = *parts_;
    const int bucket = bucketOf(deviceScale);
    const ArtKey key{document.serial(), p.elements.of(elementId), bucket, {}};
    if (const Raster* found = p.store.find(key)) return found->surface ? found : nullptr;
    const Rectangle b = document.bounds(elementId);
    const double scale = scaleOfBucket(bucket);
    const bool prefetching = p.ahead.prefetching();
    if (!p.budget.affordable(b.width * b.height * scale * scale, document.serial(), prefetching)) {
        const Raster* nearest = nullptr;
        int distance = INT_MAX;
        p.store.forEachRasterOf(key.drawing(), kMinBucket, kMaxBucket, SIZE_MAX, [&](int other, const Raster& r) {
            if (!r.surface) return;
            int d = std::abs(other - bucket) * 2 - (other > bucket); // finer wins a tie
            if (d < distance) {
                distance = d;
                nearest = &r;
            }
        });
        // With a thread to make it, any raster of the drawing stands in; with none at all the
        // drawing is left out of a few frames rather than stall one.
        const bool canWait = prefetching && !document.path().empty() && framesMissing_ < kMostFramesHeld;
        if (!nearest && canWait) nearest = anyRasterOf(document.serial(), key.element, scale);
        if (nearest || canWait) {
            // Made on the prefetch thread, when there is one, rather than in a later frame.
            p.ahead.askBucket(document, elementId, key);
            missedThisFrame_ = missedThisFrame_ || !nearest;
            return nearest;
        }
    }
    const Raster& made = p.store.insert(key, p.budget.timed(key, [&] { return rasterise(document, elementId, scale); }));
    return made.surface ? &made : nullptr;
}

const Raster* ArtCache::anyRasterOf(unsigned long serial, uint32_t element, double scale) const {
    const Raster* closest = nullptr;
    parts_->store.forEachRasterOf(ArtKey{serial, element, 0, {}}, kHitBucket, kBakedBucket, kHitCandidates,
                                  [&](int, const Raster& r) {
                                      if (r.surface && (!closest || std::abs(std::log2(r.scale / scale)) <
                                                                        std::abs(std::log2(closest->scale / scale))))
                                          closest = &r;
                                  });
    return closest;
}

const Raster* ArtCache::hitRaster(const SvgDocument& document, const std::string& elementId) {
    // Whatever is already drawn of it answers, if fine enough to tell thin parts apart.
    const Raster* finest = nullptr;
    auto consider = [&](int, const Raster& r) {
        if (r.surface && r.scale >= kMinHitScale && (!finest || r.scale > finest->scale)) finest = &r;
    };
    const ArtKey drawing{document.serial(), parts_->elements.of(elementId), 0, {}};
    parts_->store.forEachRasterOf(drawing, kMinBucket, kMaxBucket, SIZE_MAX, consider);
    if (!finest) // a drawing in motion has many baked rasters: a few are enough to look at
        parts_->store.forEachRasterOf(drawing, kHitBucket, kBakedBucket, kHitCandidates, consider);
    if (finest) return finest;
    // Small drawings get a finer raster so that thin parts still have pixels; a screen-sized one a
    // coarser, so that a tap on it before it ever showed costs no frame.
    Rectangle b = document.bounds(elementId);
    double longest = std::max(b.width, b.height);
    double scale = longest > 0 ? std::clamp(256.0 / longest, 1.0, 4.0) : 1.0;
    if (const double pixels = b.width * b.height * scale * scale; pixels > kMostHitPixels)
        scale = std::max(kMinHitScale / 2, scale * std::sqrt(kMostHitPixels / pixels));
    return lookup(document, elementId, kHitBucket, scale);
}

const Raster* ArtCache::lookup(const SvgDocument& document, const std::string& elementId, int bucket, double scale) {
    auto& p = *parts_;
    const ArtKey key{document.serial(), p.elements.of(elementId), bucket, {}};
    if (const Raster* found = p.store.find(key)) return found->surface ? found : nullptr;
    const Raster& made = p.store.insert(key, p.budget.timed(key, [&] { return rasterise(document, elementId, scale); }));
    return made.surface ? &made : nullptr;
}

Blit ArtCache::baked(const SvgDocument& document, const std::string& elementId, const Matrix& m, bool inMotion) {
    auto& p = *parts_;
    const Rectangle b = document.bounds(elementId);
    BakeCell cell;
    const std::optional<ArtKey> placed = bakeKeyOf(p, document, elementId, b, m, cell);
    if (!placed) return {};
    const ArtKey& key = *placed;
    double ix = std::floor(m.tx), iy = std::floor(m.ty);

    const Raster* r = p.store.find(key);
    if (!r) {
        const unsigned long frame = p.store.frame();
        auto seen = p.sightings.find(key);
        bool steady = seen != p.sightings.end() && seen->second + 1 >= frame;
        // A drawing never drawn has nothing to stand in: rasterising it now at its transform
        // costs what rasterising its scale bucket would, and is exact.
        bool firstSight = !p.store.hasRasterOf(key.drawing());
        Matrix snapped = cell.snapped();
        Rectangle device = snapped.transformRect(b);
        const bool prefetching = p.ahead.prefetching();
        const bool affordable = p.budget.affordable(device.width * device.height, document.serial(), prefetching);
        // ... unless too costly for the frame while a thread can make it (its bucket, asked below).
        if (firstSight && prefetching && !document.path().empty() && framesMissing_ < kMostFramesHeld && !affordable)
            return {};
        if (!firstSight && (!steady || p.bakesThisFrame >= kBakesPerFrame || !affordable)) {
            p.sightings[key] = frame;
            // A still drawing too costly for any frame is baked on the prefetch thread instead.
            if (steady && !inMotion && !tooBigToBake(device)) p.ahead.askBake(document, elementId, key, cell);
            return inMotion && !tooBigToBake(device) ? motionBlit(document, elementId, b, m) : Blit{};
        }
        if (tooBigToBake(device)) return {}; // too big to keep: stays resampled
        if (seen != p.sightings.end()) p.sightings.erase(seen);
        ++p.bakesThisFrame;
        r = &p.store.insert(key, p.budget.timed(key, [&] { return bake(document, elementId, snapped); }));
    }
    if (!r->surface) return {};
    return {r, static_cast<int>(ix + r->origin.x), static_cast<int>(iy + r->origin.y)};
}

void ArtCache::keepBake(const SvgDocument& document, const std::string& elementId, const Matrix& m) {
    BakeCell cell;
    if (auto key = bakeKeyOf(*parts_, document, elementId, document.bounds(elementId), m, cell)) parts_->store.find(*key);
}

Blit ArtCache::motionBlit(const SvgDocument& document, const std::string& elementId, const Rectangle& bounds,
                          const Matrix& m) {
    const ArtKey drawing{document.serial(), parts_->elements.of(elementId), 0, {}};
    return parts_->motion.blit(
        drawing, bounds, m, [&] { return raster(document, elementId, deviceScaleOf(m)); },
        [&](const ArtKey& step, const Matrix& snapped) { parts_->ahead.askMotion(document, elementId, step, snapped); });
}

Blit ArtCache::bakedTree(uint64_t signature, const Matrix& m, const std::function<Rectangle()>& localBounds,
                         const TreeDraw& draw) {
    return parts_->trees.baked(signature, m, localBounds, draw, parts_->ahead.prefetching());
}

void ArtCache::dropDocument(unsigned long serial) {
    parts_->budget.forget(serial);
    parts_->store.dropDocument(serial);
}

void ArtCache::clear() {
    auto& p = *parts_;
    p.store.clear();
    p.motion.clear();
    p.ahead.clear();
    p.budget.clear();
    p.sightings.clear();
    p.trees.clear();
}

} // namespace rt
