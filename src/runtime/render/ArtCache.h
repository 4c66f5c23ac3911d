#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/core/Geometry.h"
#include "runtime/render/MotionRasters.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class SvgDocument;

// A drawing of a file: the whole file, or one element of it.
struct ArtRef {
    std::shared_ptr<const SvgDocument> document;
    std::string elementId;
};

// One rasterisation of a drawing: pixel (0, 0) of `surface` is at user point `origin`, and one
// user unit is `scale` pixels.
struct Raster {
    cairo_surface_t* surface = nullptr; // owned
    Point origin;
    double scale = 1;
    Matrix userToPixel; // where a user point lands in the raster (baked rasters too)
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
// `raster` with its pixel (0, 0) at device pixel (x, y), without resampling. Not `exact` when made
// for a drawing in motion, at a transform a fraction of a pixel off.
struct Blit {
    const Raster* raster = nullptr;
    int x = 0, y = 0;
    bool exact = true;
};

// Rasters of SVG drawings by document, element and scale bucket, and drawings baked at their
// device transforms; least recently used dropped first once over the byte budget. One per
// runtime (Runtime::singleton), so tests start empty.
class ArtCache {
public:
    static constexpr size_t kDefaultBudgetMb = 48;
    explicit ArtCache(size_t byteBudget = kDefaultBudgetMb << 20);
    ~ArtCache();

    // The cache of the current runtime; throws rt::Error when there is none.
    static ArtCache& current();
    // Drops every raster of a document that is being destroyed (in every live cache).
    static void forgetDocument(unsigned long serial);

    // Buckets are powers of 2^(1/4): the raster is never coarser than the device needs.
    static double bucketScale(double deviceScale);

    // A raster of the drawing at bucketScale(deviceScale), made on first use; null when the
    // drawing has no ink. Once this frame's rasterising time is spent, the nearest bucket
    // already made stands in until a later frame.
    const Raster* raster(const SvgDocument& document, const std::string& elementId, double deviceScale);
    // The drawing baked at device transform `m` (snapped to a grid fine enough that no point
    // moves by more than kBakeDrift pixels either way), or nothing yet. A drawing shown for the
    // first time is baked at once (it has no raster to stand in); a new transform of one already
    // shown once it is asked for in two successive frames, so drawings in motion are not
    // re-rendered every frame: until then those `inMotion` (moved in the frame before too) get a
    // raster of their rotation and scale steps (MotionRasters; made when a step is asked for a
    // second time), not exact. At most kBakesPerFrame per frame, and rasters only within
    // kRasterBudgetMs of rasterising (guessed before each while prefetching), so a new scene does
    // not stall one frame.
    Blit baked(const SvgDocument& document, const std::string& elementId, const Matrix& m, bool inMotion = false);
    // Starts a frame for the bake bookkeeping (the renderer calls it once per stage drawn, with
    // the stage's scale on the target).
    void beginFrame(double deviceScaleX = 1, double deviceScaleY = 1);
    // Bakes every loaded art file at the stage's scale on a thread of its own, ahead of need, and
    // keeps those rasters while they take at most half the bound; off by default.
    void prefetchFiles(bool on);
    // Art about to show (the next scene's): made on the prefetch thread before anything else
    // queued, at the stage's scale on whole pixels and at its scale bucket, and kept until the
    // next call. Asked while prefetching is off, it waits until it is on.
    void prepare(const std::vector<ArtRef>& art);
    // The same made at once on this thread: for what the first frame shows, before it is drawn.
    void prepareNow(const std::vector<ArtRef>& art);
    // The stage's scale on the target the frames will draw at (a window's size, known before its
    // first frame): what prepareNow made is made again at it at once, and what prepare asked for
    // is asked again. A frame drawn at another scale than the last asks the same on its own.
    void setStageScale(double scaleX, double scaleY);
    // Whether this frame left out art that had nothing made to stand in for it, while the
    // prefetch thread makes it: such a frame is not worth showing, the last one shown stays up.
    // At most kMostFramesHeld frames running; then the art is made in the frame.
    bool artMissing() const { return missedThisFrame_; }
    static constexpr int kMostFramesHeld = 12;
    static constexpr int kPrefetchCheckFrames = 12;
    static constexpr double kBakeDrift = 0.2;
    static constexpr int kBakesPerFrame = 64;
    static constexpr double kRasterBudgetMs = 4;
    // What a first raster is guessed to cost before any was timed.
    static constexpr double kGuessMsPerMegapixel = 60;
    // Whether this frame has rasterising time left.
    bool budgetLeft() const;
    // What the frame so far spent rasterising on the frames' thread (for profiling slow frames).
    struct FrameWork {
        int rasters = 0;
        double ms = 0;
        double slowestMs = 0;
        std::string slowest; // file and element of the slowest
    };
    const FrameWork& frameWork() const { return frameWork_; }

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

    // A raster for pixel hit tests: the finest one already made of the drawing, else one made
    // at a fixed, moderate scale.
    const Raster* hitRaster(const SvgDocument& document, const std::string& elementId);

    // Everything held, within the bound. Rasters of drawings in motion push out only still art
    // unused for kStaleFrames (never what the frames draw from); still art pushes them out down to a
    // share of their own.
    size_t bytes() const { return bytes_; }
    size_t motionBytes() const { return motionBytes_; }
    size_t entries() const { return entries_.size(); }
    size_t byteBudget() const { return budget_; }
    size_t motionByteBudget() const { return budget_ / kMotionShare; }
    static constexpr size_t kMotionShare = 4;
    static constexpr unsigned long kStaleFrames = 24;
    // Drops the least recently used rasters until within the new bound.
    void setByteBudget(size_t bytes);
    void clear();

private:
    // Document (for a subtree: its signature), interned element id, scale bucket (or kind), and for
    // baked and motion rasters the grid cell of the transform (a subtree's: its exact transform's bits).
    struct Key {
        uint64_t document = 0;
        uint32_t element = 0;
        int bucket = 0;
        std::array<int64_t, 6> cell{};
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    using KeySet = std::unordered_set<Key, KeyHash>;
    struct Entry {
        std::unique_ptr<Raster> raster;
        std::list<Key>::iterator lru;
        bool pinned = false; // baked ahead: kept while pinned rasters take at most half the bound
        unsigned long lastUsed = 0; // frame
    };
    const Raster* lookup(const SvgDocument& document, const std::string& elementId, int bucket, double scale);
    // At most `most` of the drawing's rasters already made whose bucket (or kind) is in
    // [fromBucket, toBucket], in key order.
    template <class Visit>
    void forEachRasterOf(unsigned long serial, uint32_t element, int fromBucket, int toBucket, size_t most, Visit visit);
    uint32_t elementOf(const std::string& elementId);
    bool hasRasterOf(const SvgDocument& document, const std::string& elementId);
    // Whether rasterising this many pixels of a document (0: any) fits in the frame's budget.
    bool affordable(double pixels, unsigned long serial = 0) const;
    const Raster* timedInsert(const Key& key, const std::function<std::unique_ptr<Raster>()>& make);
    Blit motionBlit(const SvgDocument& document, const std::string& elementId, const Rectangle& bounds, const Matrix& m);
    Entry* find(const Key& key);
    const Raster* insert(const Key& key, std::unique_ptr<Raster> made);
    void dropDocument(unsigned long serial);
    using Entries = std::unordered_map<Key, Entry, KeyHash>;
    void erase(Entries::iterator it);
    void adoptPrefetched();
    void askAhead(const ArtRef& art, bool urgent);
    // Prepared art asked again at the stage's scale: the first frame's made at once when `now`.
    void restage(bool now);
    // A raster of the drawing at another scale or transform than the buckets (baked, for hit
    // tests), the closest in scale to `scale`: a stand-in where no bucket has one.
    const Raster* anyRasterOf(unsigned long serial, uint32_t element, double scale);
    // Kept pinned; `prepared` ones until the prepare after next (the scene they were made for has
    // ended).
    void adopt(Key key, std::unique_ptr<Raster> raster, bool prepared = false);
    void unpinPrepared();
    void noteWork(const Key& key, double ms);
    class Prefetcher;
    void trim(const Key& keep);

    size_t budget_;
    size_t bytes_ = 0;
    size_t pinnedBytes_ = 0;
    Entries entries_;
    // The still rasters of each drawing (keyed by document and element alone), for stand-ins.
    std::unordered_map<Key, std::vector<Key>, KeyHash> rastersOf_;
    std::unordered_map<std::string, uint32_t> elementIds_;
    std::vector<std::string> elementNames_{""};
    std::list<Key> lru_;       // still art, most recent first
    std::list<Key> motionLru_; // motion rasters, most recent first
    size_t motionBytes_ = 0;
    std::list<Key>& lruOf(const Key& key);
    std::unordered_map<Key, unsigned long, KeyHash> sightings_; // transforms not yet baked: the frame last asked for
    struct TreeSighting {
        unsigned long last = 0;
        int run = 0; // successive frames asked for
    };
    std::unordered_map<Key, TreeSighting, KeyHash> treeSightings_;
    unsigned long frame_ = 1;
    int bakesThisFrame_ = 0;
    MotionRasters motion_;
    KeySet motionSightings_; // motion steps asked for once, not made yet
    double deviceScaleX_ = 1, deviceScaleY_ = 1;
    KeySet prefetchAsked_;
    std::unique_ptr<Prefetcher> prefetcher_; // stopped first by the destructor
    double rasterMsThisFrame_ = 0;
    double msPerPixel_ = kGuessMsPerMegapixel / 1e6; // rasterising speed, as timed lately
    std::unordered_map<unsigned long, double> speedOf_; // per document, as last timed
    FrameWork frameWork_;
    std::vector<ArtRef> preparing_; // asked before prefetching was on
    std::vector<ArtRef> firstArt_, sceneArt_, nextSceneArt_; // prepareNow's, and the last two prepare's
    bool missedThisFrame_ = false;
    int framesMissing_ = 0; // frames running that missed art
    KeySet preparedKeys_;  // made for the scene about to show
    KeySet shownPrepared_; // ... and for the scene showing now
    int treeBakesThisFrame_ = 0;
    double treeMsThisFrame_ = 0;
};

} // namespace rt
