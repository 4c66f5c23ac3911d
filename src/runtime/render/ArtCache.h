#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Geometry.h"
#include "runtime/render/Raster.h"

typedef struct _cairo cairo_t;

namespace rt {

class SvgDocument;
namespace detail {
struct ArtCacheParts;
}

// A drawing of a file: the whole file, or one element of it.
struct ArtRef {
    std::shared_ptr<const SvgDocument> document;
    std::string elementId;
    Matrix placed{}; // where it is to show, in the stage's coordinates, as far as known ahead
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
    // kRasterBudgetMs of rasterising (kRasterMsBesideThread, guessed before each, while
    // prefetching: the thread makes the rest), so a new scene does not stall one frame.
    Blit baked(const SvgDocument& document, const std::string& elementId, const Matrix& m, bool inMotion = false);
    // The drawing's bake at `m`, if there is one, counts as used this frame (its pixels are
    // still shown): nothing is made.
    void keepBake(const SvgDocument& document, const std::string& elementId, const Matrix& m);
    // Starts a frame for the bake bookkeeping (the renderer calls it once per stage drawn, with
    // the stage's scale on the target).
    void beginFrame(double deviceScaleX = 1, double deviceScaleY = 1);
    // Bakes every loaded art file at the stage's scale on a thread of its own, ahead of need, and
    // keeps those rasters while they take at most half the bound; off by default.
    void prefetchFiles(bool on);
    // Waits until the prefetch thread has made everything asked of it so far: the next frame
    // takes it (for tests and tools; a frame never waits).
    void waitForPrefetch();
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
    // With a prefetch thread, only what is guessed to fit in this much is made in a frame: the
    // thread makes the rest while a stand-in shows or the last frame stays up.
    static constexpr double kRasterMsBesideThread = 1;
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
    const FrameWork& frameWork() const;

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
    // at a moderate scale (at most about a quarter megapixel for a screen-sized drawing).
    const Raster* hitRaster(const SvgDocument& document, const std::string& elementId);

    // Everything held, within the bound. Rasters of drawings in motion push out only still art
    // unused for kStaleFrames (never what the frames draw from); still art pushes them out down to a
    // share of their own.
    size_t bytes() const;
    // What the prefetch thread made that no frame took yet; it makes no more while this fills
    // the room it has beside the cache (byteBudget() / kMadeAheadShare).
    size_t bytesMadeAhead() const;
    static constexpr size_t kMadeAheadShare = 8;
    size_t motionBytes() const;
    size_t entries() const;
    size_t byteBudget() const;
    size_t motionByteBudget() const { return byteBudget() / kMotionShare; }
    static constexpr size_t kMotionShare = 4;
    static constexpr unsigned long kStaleFrames = 24;
    // Drops the least recently used rasters until within the new bound.
    void setByteBudget(size_t bytes);
    void clear();

private:
    Blit motionBlit(const SvgDocument& document, const std::string& elementId, const Rectangle& bounds, const Matrix& m);
    // A raster of the drawing at another scale or transform than the buckets (baked, for hit
    // tests), the closest in scale to `scale`: a stand-in where no bucket has one.
    const Raster* anyRasterOf(unsigned long serial, uint32_t element, double scale) const;
    const Raster* lookup(const SvgDocument& document, const std::string& elementId, int bucket, double scale);
    void dropDocument(unsigned long serial);

    std::unique_ptr<detail::ArtCacheParts> parts_;
    bool missedThisFrame_ = false;
    int framesMissing_ = 0; // frames running that missed art
};

} // namespace rt
