#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "runtime/core/Geometry.h"

typedef struct _cairo cairo_t;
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

// A drawing rendered with its whole device transform but for a whole-pixel translation: blit
// `raster` with its pixel (0, 0) at device pixel (x, y), without resampling.
struct Blit {
    const Raster* raster = nullptr;
    int x = 0, y = 0;
};

// Rasters of SVG drawings by document, element and scale bucket, and drawings baked at their
// device transforms; least recently used dropped first once over the byte budget. One per
// runtime (Runtime::singleton), so tests start empty.
class ArtCache {
public:
    explicit ArtCache(size_t byteBudget = 192u << 20);
    ~ArtCache();

    // The cache of the current runtime; throws rt::Error when there is none.
    static ArtCache& current();
    // Drops every raster of a document that is being destroyed (in every live cache).
    static void forgetDocument(unsigned long serial);

    // Buckets are powers of 2^(1/4): the raster is never coarser than the device needs.
    static double bucketScale(double deviceScale);

    // A raster of the drawing at bucketScale(deviceScale), made on first use; null when the
    // drawing has no ink.
    const Raster* raster(const SvgDocument& document, const std::string& elementId, double deviceScale);
    // The drawing baked at device transform `m` (snapped to a grid fine enough that no point
    // moves by more than kBakeDrift pixels either way), or nothing yet: a transform is baked once it is
    // asked for in two successive frames, so drawings in motion are not re-rendered every frame;
    // and at most kBakesPerFrame per frame, so a new scene does not stall one frame.
    Blit baked(const SvgDocument& document, const std::string& elementId, const Matrix& m);
    // Starts a frame for the bake bookkeeping (the renderer calls it once per stage drawn).
    void beginFrame();
    static constexpr double kBakeDrift = 0.2;
    static constexpr int kBakesPerFrame = 64;

    // A still subtree baked at its device transform `m` and blitted whole: `signature` names
    // everything the subtree draws (in its own space), so equal signatures draw equal pixels. Baked
    // once the same signature and transform are asked for in kTreeSteadyFrames successive frames (at most
    // kTreeBakesPerFrame a frame). `localBounds` gives the subtree's bounds in its own space;
    // `draw` renders it into a raster with the given device transform and reports false when
    // the picture would be less faithful than drawing it directly (then nothing is kept yet).
    using TreeDraw = std::function<bool(cairo_t*, const Matrix&)>;
    Blit bakedTree(uint64_t signature, const Matrix& m, const std::function<Rectangle()>& localBounds,
                   const TreeDraw& draw);
    static constexpr int kTreeBakesPerFrame = 8;
    static constexpr int kTreeSteadyFrames = 3;

    // The raster kept for pixel hit tests (a fixed, moderate scale).
    const Raster* hitRaster(const SvgDocument& document, const std::string& elementId);

    size_t bytes() const { return bytes_; }
    size_t entries() const { return entries_.size(); }
    size_t byteBudget() const { return budget_; }
    void clear();

private:
    // Document, element, scale bucket (or kind), and for baked rasters the grid cell of the
    // transform: a, b, c, d and the sub-pixel offsets.
    using Key = std::tuple<unsigned long, std::string, int, std::array<int, 6>>;
    struct Entry {
        std::unique_ptr<Raster> raster;
        std::list<Key>::iterator lru;
    };
    const Raster* lookup(const SvgDocument& document, const std::string& elementId, int bucket, double scale);
    Entry* find(const Key& key);
    const Raster* insert(const Key& key, std::unique_ptr<Raster> made);
    void dropDocument(unsigned long serial);
    void trim(const Key& keep);

    size_t budget_;
    size_t bytes_ = 0;
    std::map<Key, Entry> entries_;
    std::list<Key> lru_; // most recent first
    std::map<Key, unsigned long> sightings_; // transforms not yet baked: the frame last asked for
    struct TreeSighting {
        unsigned long last = 0;
        int run = 0; // successive frames asked for
    };
    std::map<Key, TreeSighting> treeSightings_;
    unsigned long frame_ = 1;
    int bakesThisFrame_ = 0;
    int treeBakesThisFrame_ = 0;
};

} // namespace rt
