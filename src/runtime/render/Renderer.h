#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/DisplayObject.h"
#include "runtime/render/DisplayList.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace rt {

class Stage;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const;
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Draws display trees with Cairo: transforms, alpha, visibility, masks, buttons' current states
// and every object's own content (paintContent). Objects that are some other object's mask are
// not drawn themselves. A container whose whole subtree stays the same (children, their
// placements, alphas, frames, drawings and graphics) is baked once at its device transform and
// then blitted with its alpha, so a still layer of many drawings costs one blit (into a kept
// frame, only one under a quarter of the target: the target keeps a larger one's pixels itself).
class Renderer {
public:
    explicit Renderer(cairo_t* cr) : cr_(cr) {}

    // The whole stage (background colour, then its children), scaled to the target.
    void drawStage(const Stage& stage, double scaleX = 1, double scaleY = 1);
    // The stage into an image surface that holds the frame last drawn into it with `kept`:
    // redraws only where this frame differs and tells where (the whole target when `kept` holds
    // nothing valid or the size, scale or stage colour changed); `kept` then holds this frame.
    // While an object faded by its own alpha lies over the whole target (a wash: the scene-change
    // veil, an advert's overlay), `kept` also keeps the picture under it: a frame copies that and
    // draws the wash and what lies above it over the copy, so the scene under a fading wash is
    // redrawn only where it changes.
    DamageRegion drawStage(const Stage& stage, double scaleX, double scaleY, KeptFrame& kept);
    // One object and its children; `toDevice` maps the object's parent space to the target.
    void drawObject(const DisplayObject& object, const Matrix& toDevice, double alpha = 1);

private:
    // What a subtree draws in its own space, summed up; `bakeable` when every part of it is
    // known to the signature (no masks, text or bitmaps) and `paints` counts its drawn parts.
    struct TreeSignature {
        uint64_t hash = 0;
        int paints = 0;
        bool bakeable = true;
    };
    const TreeSignature& signatureOf(const DisplayObject& object);
    // Where a frame is cut in two, in painting order: the part under `at`, or `at` and what follows.
    struct Cut {
        const DisplayObject* at = nullptr;
        bool above = false;
        std::vector<const DisplayObject*> path; // the containers `at` lies in, the stage's children down
    };
    enum class StagePaint { None, Everywhere, WhereItShows };
    // Redraws `damage` of the frame `list` was recorded from (the part `cut_` lets through), on the
    // stage colour (where it may show: not under opaque art drawn first); `list` is told of stand-ins.
    void redraw(const Stage& stage, const Matrix& toDevice, DisplayList& list, const DamageRegion& damage,
                StagePaint paint);
    // The part under a wash into `kept`'s picture, and over a copy of it the wash and what follows.
    DamageRegion drawUnderWash(const Stage& stage, const Matrix& toDevice, DisplayList& list, size_t wash,
                               KeptFrame& kept, DamageRegion damage);
    // Cuts the frame at `at`; false when the tree's walk would not reach it.
    bool cutAt(const DisplayObject& at, const Stage& stage);
    bool onCutPath(const DisplayObject& object) const;
    void drawChild(const DisplayObject& object, const Matrix& toDevice, double alpha);
    bool drawBakedTree(const DisplayObject& object, const Matrix& objectToDevice, double alpha);
    // A quarter of the target or more under the object's device bounds.
    bool coversMuchOfTarget(const DisplayObject& object, const Matrix& objectToDevice) const;
    void drawWithMatrix(const DisplayObject& object, const Matrix& objectToDevice, double alpha);
    void drawMasked(const DisplayObject& object, const Matrix& objectToDevice, double alpha);
    // A shape (or a sprite of graphics alone) faded with the alpha in its colours, when that
    // looks the same as fading it as a group.
    bool drawFadedGraphics(const DisplayObject& object, const Matrix& objectToDevice, double alpha);
    void drawGrouped(const DisplayObject& object, const Matrix& objectToDevice, double alpha);
    void drawBody(const DisplayObject& object, const Matrix& objectToDevice, double alpha);
    void paintContentOf(const DisplayObject& object, const Matrix& objectToDevice, double alpha);
    bool clipToDeviceBounds(const DisplayObject& object, const Matrix& objectToDevice);
    // A group of what `draw` paints within the object's device bounds, clipped as a whole frame
    // would be; null when nothing of it is on the target.
    cairo_pattern_t* groupWithoutDamageClip(const DisplayObject& object, const Matrix& objectToDevice, int content,
                                            const std::function<void()>& draw);

    cairo_t* cr_;
    bool drawingMask_ = false;
    bool bakingTree_ = false;   // drawing a subtree into its baked raster
    bool unfaithful_ = false;   // ... and some drawing in it was resampled
    std::unordered_map<const DisplayObject*, TreeSignature> signatures_; // this frame's
    // Drawing into a kept frame: the damage (null when whole; objects wholly outside it are
    // skipped), the items drawn (told of stand-ins) and the masked object being drawn.
    const DamageRegion* cull_ = nullptr;
    DisplayList* drawnList_ = nullptr;
    const DisplayObject* sealed_ = nullptr;
    bool masksInFrame_ = false;
    Cut cut_;
    bool pastCut_ = false;
};

// The stage rendered into a new ARGB surface of stageWidth*scale by stageHeight*scale pixels.
SurfacePtr renderToSurface(const Stage& stage, double scale = 1);
// The stage as a PNG file; throws rt::Error when the file cannot be written.
// The stage stretched to width × height (0: its own size), as a PNG.
void saveSnapshot(const Stage& stage, const std::string& path, int width = 0, int height = 0);
// Writes a surface as PNG; throws rt::Error naming the file on failure.
void writePng(cairo_surface_t* surface, const std::string& path);

// True for a transform that squashes everything to nothing (a scale of 0 or nearly so).
bool flattened(const Matrix& m);
// Largest stretch of a transform: the device scale a raster cache needs.
double deviceScaleOf(const Matrix& m);

} // namespace rt
