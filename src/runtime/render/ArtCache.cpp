#include "runtime/render/ArtCache.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/render/Drawing.h"

namespace rt {

namespace {

constexpr int kMaxRasterSide = 4096;
constexpr int kHitBucket = INT_MIN + 1;

// Never destroyed: documents held by other statics may die after every ordinary static.
std::vector<ArtCache*>& liveCaches() {
    static auto* caches = new std::vector<ArtCache*>();
    return *caches;
}

int bucketOf(double deviceScale) {
    double s = std::clamp(deviceScale, 1.0 / 64, 64.0);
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

} // namespace

Raster::~Raster() {
    if (surface) cairo_surface_destroy(surface);
}

size_t Raster::bytes() const {
    return surface ? static_cast<size_t>(cairo_image_surface_get_stride(surface)) * height : 64;
}

int Raster::alphaAt(const Point& user) const {
    if (!surface) return 0;
    int px = static_cast<int>(std::floor((user.x - origin.x) * scale));
    int py = static_cast<int>(std::floor((user.y - origin.y) * scale));
    if (px < 0 || py < 0 || px >= width || py >= height) return 0;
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

ArtCache& ArtCache::current() {
    if (Runtime* runtime = Runtime::currentOrNull()) return *runtime->singleton<ArtCache>();
    static ArtCache processWide;
    return processWide;
}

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
    Key key{document.serial(), elementId, bucket};
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        lru_.splice(lru_.begin(), lru_, found->second.lru);
        return found->second.raster->surface ? found->second.raster.get() : nullptr;
    }
    auto made = rasterise(document, elementId, scale);
    bytes_ += made->bytes();
    lru_.push_front(key);
    auto& entry = entries_[key];
    entry.raster = std::move(made);
    entry.lru = lru_.begin();
    const Raster* result = entry.raster->surface ? entry.raster.get() : nullptr;
    trim(key);
    return result;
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
    lru_.clear();
    bytes_ = 0;
}

} // namespace rt
