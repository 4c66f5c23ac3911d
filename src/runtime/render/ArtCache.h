#pragma once
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "runtime/core/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class SvgDocument;

// One rasterisation of a drawing: pixel (0, 0) of `surface` is at user point `origin`, and one
// user unit is `scale` pixels.
struct Raster {
    cairo_surface_t* surface = nullptr; // owned
    Point origin;
    double scale = 1;
    int width = 0, height = 0;
    ~Raster();
    Raster() = default;
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;
    // Alpha 0..255 of the pixel under a user point (0 outside).
    int alphaAt(const Point& user) const;
    size_t bytes() const;
};

// Rasters of SVG drawings by document, element and scale bucket, least recently used dropped
// first once over the byte budget. One per runtime (Runtime::singleton), so tests start empty.
class ArtCache {
public:
    explicit ArtCache(size_t byteBudget = 192u << 20);
    ~ArtCache();

    // The cache of the current runtime (a process-wide one when no runtime exists).
    static ArtCache& current();
    // Drops every raster of a document that is being destroyed (in every live cache).
    static void forgetDocument(unsigned long serial);

    // Buckets are powers of 2^(1/4): the raster is never coarser than the device needs.
    static double bucketScale(double deviceScale);

    // A raster of the drawing at bucketScale(deviceScale), made on first use; null when the
    // drawing has no ink.
    const Raster* raster(const SvgDocument& document, const std::string& elementId, double deviceScale);
    // The raster kept for pixel hit tests (a fixed, moderate scale).
    const Raster* hitRaster(const SvgDocument& document, const std::string& elementId);

    size_t bytes() const { return bytes_; }
    size_t entries() const { return entries_.size(); }
    size_t byteBudget() const { return budget_; }
    void clear();

private:
    using Key = std::tuple<unsigned long, std::string, int>;
    struct Entry {
        std::unique_ptr<Raster> raster;
        std::list<Key>::iterator lru;
    };
    const Raster* lookup(const SvgDocument& document, const std::string& elementId, int bucket, double scale);
    void dropDocument(unsigned long serial);
    void trim(const Key& keep);

    size_t budget_;
    size_t bytes_ = 0;
    std::map<Key, Entry> entries_;
    std::list<Key> lru_; // most recent first
};

} // namespace rt
