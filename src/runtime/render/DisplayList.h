#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/core/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class DisplayObject;
class Drawing;

// A rectangle of whole device pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    long long area() const { return empty() ? 0 : static_cast<long long>(width) * height; }
    bool intersects(const PixelRect& o) const;
    bool contains(const PixelRect& o) const;
    PixelRect united(const PixelRect& o) const;
    PixelRect intersected(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
    // The pixels that `r` touches, grown by `pad` on every side.
    static PixelRect around(const Rectangle& r, double pad);
    // The pixels that `r` covers whole.
    static PixelRect inside(const Rectangle& r);
};

// The part of a frame to redraw, kept as a few rectangles: overlapping or nearby rectangles merge
// (redrawing a little more costs less than many clips and uploads), and past kMaxRects the two
// whose union wastes least merge.
class DamageRegion {
public:
    static constexpr size_t kMaxRects = 8;
    // Past this share of the target the whole target is damaged: one rectangle is cheapest.
    static constexpr double kWholeShare = 0.6;

    explicit DamageRegion(PixelRect target = {}) : target_(target) {}
    void add(const PixelRect& r);
    void addWhole() { rects_.assign(1, target_); }

    bool empty() const { return rects_.empty(); }
    bool whole() const { return rects_.size() == 1 && rects_[0] == target_; }
    bool intersects(const PixelRect& r) const;
    // Whether one of the rectangles holds all of `r` that lies on the target.
    bool covers(const PixelRect& r) const;
    const std::vector<PixelRect>& rects() const { return rects_; }
    const PixelRect& target() const { return target_; }
    long long area() const;

private:
    PixelRect target_;
    std::vector<PixelRect> rects_;
};

// One thing a frame draws: `key` sums up what lands on the target (content, device transform,
// alpha, the groups it is faded in) so that equal keys at equal bounds draw equal pixels.
struct DisplayItem {
    const DisplayObject* id = nullptr;
    uint64_t key = 0;
    PixelRect bounds;
    PixelRect opaque;     // pixels it is known to cover with opaque paint (often none)
    bool vouched = true;  // false: its key cannot see every change, so it is redrawn each frame
    bool settled = true;  // false: drawn as a stand-in (resampled, coarser raster), redrawn next frame
    bool steady = false;  // drawn the same in the frame before (so its art is rasterised)
    // A drawing drawn whole as a stand-in: the serial of the raster resampled (0: some other way).
    // While the same raster would stand in again, the target keeps its pixels (`carried`).
    uint64_t standIn = 0;
    bool carried = false;
    // The object whose alpha alone fades it, itself or a container it lies in (no faded group
    // around that one); null when nothing fades it.
    const DisplayObject* fadedBy = nullptr;
    // A large drawing placed without rotation or fading: where it is opaque can be read off its raster.
    const Drawing* backdrop = nullptr;
    Matrix toDevice; // of a drawing
};

// A frame's drawn items in painting order, recorded by walking the tree the way the renderer draws it.
class DisplayList {
public:
    // Records `object` (a child of the space `toDevice` maps to the target), as drawChild draws it.
    void record(const DisplayObject& object, const Matrix& toDevice);
    const std::vector<DisplayItem>& items() const { return items_; }
    // True when some item is drawn through a mask: groups then draw whole (a mask is scaled
    // by its most opaque pixel, which a clip must not hide).
    bool hasMasks() const { return hasMasks_; }
    // The item drawing `object` was drawn as a stand-in (resampled from raster `standIn`, when not
    // 0) where `damage` let it (everywhere when null).
    void unsettle(const DisplayObject* object, uint64_t standIn = 0, const DamageRegion* damage = nullptr);
    // The drawing `object` was drawn exactly: an item that kept a stand-in's pixels is partly new.
    void drawnExactly(const DisplayObject* object);
    // The first item of the first faded object that lies over the whole target (the scene-change
    // veil, a fading overlay), or items().size(): a frame under it is kept apart while it fades.
    size_t washAt(const PixelRect& target) const;
    // The first `count` items, as the list of a frame of their own.
    DisplayList front(size_t count) const;
    // The items drawn as stand-ins in `front` (made by front()) were drawn so here too.
    void unsettleAsIn(const DisplayList& front);
    // Where this frame differs from `before`, the frame last drawn into the same target:
    // the old and new bounds of every item added, removed, changed, moved in the painting order
    // or not vouched for, and of every item of `before` that was a stand-in, unless the same
    // raster would stand in for it again (then it is carried: its pixels stay).
    // Marks the items drawn the same as in `before` steady (a steady drawing keeps its bake in the
    // art cache, its pixels being still shown).
    DamageRegion damageSince(const DisplayList& before, const PixelRect& target);
    // The part of `r` where the first item painted in it is known opaque (nothing under it
    // shows there), often empty.
    PixelRect opaqueCover(const PixelRect& r) const;

private:
    friend class DisplayListRecorder;
    std::vector<DisplayItem> items_;
    bool hasMasks_ = false;
    bool hasCarried_ = false;
};

// What a target holds from the last frame drawn into it: lets the next frame draw only what changed.
class KeptFrame {
public:
    // The target's pixels are lost or unknown: the next frame draws whole.
    void forget() { valid_ = underValid_ = underSeen_ = false; }
    bool valid() const { return valid_; }
    // Whether a picture of the frame under a wash is kept (while one fades).
    bool keepsUnder() const { return underValid_; }

private:
    friend class Renderer;
    DisplayList list_;
    std::shared_ptr<cairo_surface_t> under_; // the frame without the wash and what lies above it
    DisplayList underList_;                  // what under_ holds
    bool underValid_ = false;                // under_ holds underList_'s frame (a wash is shown)
    bool underSeen_ = false;                 // underList_ was under the wash in the last frame
    PixelRect target_;
    double scaleX_ = 0, scaleY_ = 0;
    uint32_t color_ = 0;
    bool valid_ = false;
};

} // namespace rt
