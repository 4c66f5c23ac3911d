#include "runtime/render/ArtCache.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/render/Drawing.h"

namespace rt {

namespace {

constexpr int kMaxRasterSide = 4096;
constexpr int kHitBucket = INT_MIN + 1;
constexpr int kBakedBucket = INT_MIN + 2;
constexpr int kTreeBucket = INT_MIN + 3;
constexpr unsigned long kTreeDocument = 0; // documents are numbered from 1
constexpr double kTreePad = 2;             // anti-aliasing just outside the measured bounds
constexpr double kSubpixelSteps = 8; // baked sub-pixel offsets: drift at most 1/16 pixel
constexpr double kMaxBakedPixels = 2048.0 * 2048.0;

// Never destroyed: documents held by other statics may die after every ordinary static.
std::vector<ArtCache*>& liveCaches() {
    static auto* caches = new std::vector<ArtCache*>();
    return *caches;
}

int bucketOf(double deviceScale) {
    double s = std::isfinite(deviceScale) ? std::clamp(deviceScale, 1.0 / 64, 64.0) : 1.0;
    return static_cast<int>(std::ceil(std::log2(s) * 4 - 1e-9));
}

std::unique_ptr<Raster> rasterise(const SvgDocument& document, const std::string& elementId, double scale) {
    auto raster = std::make_unique<Raster>();
    Rectangle b = document.bounds(elementId);
    if (b.isEmpty()) return raster; // no ink: an empty raster, remembered so it is not measured again
    double longest = std::max(b.width, b.height) * scale;
    if (longest > kMaxRasterSide - 2) scale *= (kMaxRasterSide - 2) / longest;
    double px0 = std::floor(b.x * scale) - 1, py0 = std::floor(b.y * scale) - 1;
    double px1 = std::ceil(b.right() * scale) + 1, py1 = std::ceil(b.bottom() * scale) + 1;
    raster->width = static_cast<int>(px1 - px0);
    raster->height = static_cast<int>(py1 - py0);
    raster->scale = scale;
    raster->origin = {px0 / scale, py0 / scale};
    raster->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster->width, raster->height);
    cairo_t* cr = cairo_create(raster->surface);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -raster->origin.x, -raster->origin.y);
    try {
        document.render(cr, elementId);
    } catch (const std::exception& e) {
        trace(std::string("artError: ") + e.what());
    }
    cairo_destroy(cr);
    cairo_surface_flush(raster->surface);
    return raster;
}

// The drawing rendered with linear part (a, b, c, d) and sub-pixel offset (fx, fy); pixel (0, 0)
// sits at the whole-pixel device offset stored in `origin`.
std::unique_ptr<Raster> bake(const SvgDocument& document, const std::string& elementId, const Matrix& m) {
    auto raster = std::make_unique<Raster>();
    Rectangle device = m.transformRect(document.bounds(elementId));
    double px0 = std::floor(device.x) - 1, py0 = std::floor(device.y) - 1;
    double px1 = std::ceil(device.right()) + 1, py1 = std::ceil(device.bottom()) + 1;
    raster->width = static_cast<int>(px1 - px0);
    raster->height = static_cast<int>(py1 - py0);
    raster->origin = {px0, py0};
    raster->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster->width, raster->height);
    // Shrunk below a pixel (a grow or shrink tween at its end) it shows nothing, and the SVG
    // renderer refuses such sizes: leave the raster clear.
    if (device.width < 0.5 || device.height < 0.5) return raster;
    cairo_t* cr = cairo_create(raster->surface);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx - px0, m.ty - py0);
    cairo_set_matrix(cr, &cm);
    try {
        document.render(cr, elementId);
    } catch (const std::exception& e) {
        trace(std::string("artError: ") + e.what());
    }
    cairo_destroy(cr);
    cairo_surface_flush(raster->surface);
    return raster;
}

} // namespace

Raster::~Raster() {
    if (surface) cairo_surface_destroy(surface);
}

size_t Raster::bytes() const {
    return surface ? static_cast<size_t>(cairo_image_surface_get_stride(surface)) * height : 64;
}

int Raster::alphaAt(const Point& user) const {
    if (!surface) return 0;
    // Compared as doubles first: a far or non-finite point has no int pixel.
    const double fx = std::floor((user.x - origin.x) * scale), fy = std::floor((user.y - origin.y) * scale);
    if (!(fx >= 0 && fy >= 0 && fx < width && fy < height)) return 0;
    const int px = static_cast<int>(fx), py = static_cast<int>(fy);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(py) * stride + px * 4);
    return static_cast<int>(pixel >> 24);
}

ArtCache::ArtCache(size_t byteBudget) : budget_(byteBudget) { liveCaches().push_back(this); }

ArtCache::~ArtCache() {
    auto& caches = liveCaches();
    caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
}

ArtCache& ArtCache::current() { return *Runtime::current().singleton<ArtCache>(); }

void ArtCache::forgetDocument(unsigned long serial) {
    for (ArtCache* cache : liveCaches()) cache->dropDocument(serial);
}

double ArtCache::bucketScale(double deviceScale) { return std::pow(2.0, bucketOf(deviceScale) / 4.0); }

const Raster* ArtCache::raster(const SvgDocument& document, const std::string& elementId, double deviceScale) {
    int bucket = bucketOf(deviceScale);
    return lookup(document, elementId, bucket, std::pow(2.0, bucket / 4.0));
}

const Raster* ArtCache::hitRaster(const SvgDocument& document, const std::string& elementId) {
    // Small drawings get a finer raster so that thin parts still have pixels.
    Rectangle b = document.bounds(elementId);
    double longest = std::max(b.width, b.height);
    double scale = longest > 0 ? std::clamp(256.0 / longest, 1.0, 4.0) : 1.0;
    return lookup(document, elementId, kHitBucket, scale);
}

const Raster* ArtCache::lookup(const SvgDocument& document, const std::string& elementId, int bucket, double scale) {
    Key key{document.serial(), elementId, bucket, {}};
    if (Entry* entry = find(key)) return entry->raster->surface ? entry->raster.get() : nullptr;
    return insert(key, rasterise(document, elementId, scale));
}

ArtCache::Entry* ArtCache::find(const Key& key) {
    auto found = entries_.find(key);
    if (found == entries_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, found->second.lru);
    return &found->second;
}

const Raster* ArtCache::insert(const Key& key, std::unique_ptr<Raster> made) {
    bytes_ += made->bytes();
    lru_.push_front(key);
    auto& entry = entries_[key];
    entry.raster = std::move(made);
    entry.lru = lru_.begin();
    const Raster* result = entry.raster->surface ? entry.raster.get() : nullptr;
    trim(key);
    return result;
}

Blit ArtCache::baked(const SvgDocument& document, const std::string& elementId, const Matrix& m) {
    Rectangle b = document.bounds(elementId);
    if (b.isEmpty()) return {};
    // A coefficient off by e moves a point (x, y) by at most e * (|x| + |y|); rounding to the grid
    // is off by half a step, the sub-pixel offset by half a sub-pixel step: together kBakeDrift.
    double extent = std::max(std::abs(b.x), std::abs(b.right())) + std::max(std::abs(b.y), std::abs(b.bottom()));
    double step = 2 * (kBakeDrift - 0.5 / kSubpixelSteps) / std::max(extent, 1.0);
    std::array<int, 6> cell{};
    const double linear[4] = {m.a, m.b, m.c, m.d};
    for (int i = 0; i < 4; ++i) {
        double q = std::round(linear[i] / step);
        if (!std::isfinite(q) || std::abs(q) > 1e9) return {};
        cell[i] = static_cast<int>(q);
    }
    if (!std::isfinite(m.tx) || !std::isfinite(m.ty) || std::abs(m.tx) > 1e7 || std::abs(m.ty) > 1e7) return {};
    double ix = std::floor(m.tx), iy = std::floor(m.ty);
    cell[4] = static_cast<int>(std::round((m.tx - ix) * kSubpixelSteps));
    cell[5] = static_cast<int>(std::round((m.ty - iy) * kSubpixelSteps));
    Key key{document.serial(), elementId, kBakedBucket, cell};

    Entry* entry = find(key);
    if (!entry) {
        auto seen = sightings_.find(key);
        bool steady = seen != sightings_.end() && seen->second + 1 >= frame_;
        if (!steady || bakesThisFrame_ >= kBakesPerFrame) {
            sightings_[key] = frame_;
            return {};
        }
        Matrix snapped{cell[0] * step, cell[1] * step, cell[2] * step, cell[3] * step, cell[4] / kSubpixelSteps,
                       cell[5] / kSubpixelSteps};
        Rectangle device = snapped.transformRect(b);
        if (device.width * device.height > kMaxBakedPixels || device.width > kMaxRasterSide ||
            device.height > kMaxRasterSide)
            return {}; // too big to keep: stays resampled
        sightings_.erase(seen);
        ++bakesThisFrame_;
        insert(key, bake(document, elementId, snapped));
        entry = &entries_.find(key)->second;
    }
    const Raster* r = entry->raster.get();
    if (!r->surface) return {};
    return {r, static_cast<int>(ix + r->origin.x), static_cast<int>(iy + r->origin.y)};
}

Blit ArtCache::bakedTree(uint64_t signature, const Matrix& m, const std::function<Rectangle()>& localBounds,
                         const TreeDraw& draw) {
    const double parts[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    for (double v : parts)
        if (!std::isfinite(v) || std::abs(v) > 1e7) return {};
    // Exact transforms (a still subtree's matrices repeat bit for bit), but for a whole-pixel
    // translation, which the blit supplies.
    double ix = std::floor(m.tx), iy = std::floor(m.ty);
    const double exact[6] = {m.a, m.b, m.c, m.d, m.tx - ix, m.ty - iy};
    std::string id(sizeof signature + sizeof exact, '\0');
    std::memcpy(id.data(), &signature, sizeof signature);
    std::memcpy(id.data() + sizeof signature, exact, sizeof exact);
    Key key{kTreeDocument, std::move(id), kTreeBucket, {}};

    Entry* entry = find(key);
    if (!entry) {
        // A subtree costs a whole redraw to bake: wait for a third identical frame, so that one
        // that holds still only now and then is not baked in vain.
        auto& seen = treeSightings_[key];
        seen.run = seen.last + 1 == frame_ ? seen.run + 1 : 1;
        seen.last = frame_;
        if (seen.run < kTreeSteadyFrames || treeBakesThisFrame_ >= kTreeBakesPerFrame) return {};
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
            raster->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster->width, raster->height);
            cairo_t* cr = cairo_create(raster->surface);
            bool faithful = draw(cr, Matrix{local.a, local.b, local.c, local.d, local.tx - px0, local.ty - py0});
            cairo_destroy(cr);
            cairo_surface_flush(raster->surface);
            ++treeBakesThisFrame_;
            if (!faithful) return {}; // still steady: try again next frame
        } // else: nothing drawn, or too big to keep; remembered empty so it is not measured again
        treeSightings_.erase(key);
        insert(key, std::move(raster));
        entry = &entries_.find(key)->second;
    }
    const Raster* r = entry->raster.get();
    if (!r->surface) return {};
    return {r, static_cast<int>(ix + r->origin.x), static_cast<int>(iy + r->origin.y)};
}

void ArtCache::beginFrame() {
    ++frame_;
    bakesThisFrame_ = 0;
    treeBakesThisFrame_ = 0;
    if (treeSightings_.size() > 4096)
        for (auto it = treeSightings_.begin(); it != treeSightings_.end();)
            it = it->second.last + 1 < frame_ ? treeSightings_.erase(it) : std::next(it);
    if (sightings_.size() > 4096)
        for (auto it = sightings_.begin(); it != sightings_.end();)
            it = it->second + 1 < frame_ ? sightings_.erase(it) : std::next(it);
}

void ArtCache::trim(const Key& keep) {
    while (bytes_ > budget_ && lru_.size() > 1) {
        Key victim = lru_.back();
        if (victim == keep) break;
        auto it = entries_.find(victim);
        bytes_ -= it->second.raster->bytes();
        entries_.erase(it);
        lru_.pop_back();
    }
}

void ArtCache::dropDocument(unsigned long serial) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (std::get<0>(it->first) == serial) {
            bytes_ -= it->second.raster->bytes();
            lru_.erase(it->second.lru);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void ArtCache::clear() {
    entries_.clear();
    sightings_.clear();
    treeSightings_.clear();
    lru_.clear();
    bytes_ = 0;
}

} // namespace rt
