/*
 * Keeps a container's children flattened in one raster, so that a layer that rarely changes costs
 * a single blit. Each draw compares the children's signatures with those of the last draw; a layer
 * without a raster must stay steady for some draws before it is baked, and one with a raster has
 * just its changed areas repainted. When too much changes the raster is dropped and an empty blit
 * is returned until the layer settles again. Child boxes, raster and pending areas share one pixel
 * space, fixed by the layer's transform without its whole-pixel translation, so a new transform
 * starts the layer afresh.
 */
#include "runtime/render/detail/LayerCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Runtime.h"

namespace rt::detail {

namespace {

constexpr int kMaxSide = 4096;
// Limits the area on top of the side limit: 4096 x 1024 passes both, 4096 x 2048 fails here.
constexpr long kMaxPixels = 2048L * 2048L;
constexpr double kPad = 2; // anti-aliasing just outside the measured bounds

bool within(const cairo_rectangle_int_t& outer, int x0, int y0, int x1, int y1) {
    return x0 >= outer.x && y0 >= outer.y && x1 <= outer.x + outer.width && y1 <= outer.y + outer.height;
}

// Wipes only what the context's clip lets through, which is how redraw keeps the pixels outside
// its dirty areas. OVER is put back so that the children drawn next blend as usual.
void clear(cairo_t* cr) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

} // namespace

LayerCache& LayerCache::current() { return *Runtime::current().singleton<LayerCache>(); }

bool LayerCache::suits(const DisplayObjectContainer& layer) { return layer.numChildren() >= kMinChildren; }

size_t LayerCache::bytes() const {
    size_t sum = 0;
    for (const auto& [object, state] : layers_)
        if (state.raster) sum += state.raster->bytes();
    return sum;
}

// Measures the child in its own space, then maps it through its matrix and the layer's. Hidden
// children, masks and children without bounds get the default box and take no part in the raster.
LayerCache::PixelBox LayerCache::boxOf(const DisplayObject& child, const Matrix& toPixels) {
    if (!child.visible() || child.isMask()) return {};
    Rectangle local = child.getBounds(&child);
    if (local.isEmpty()) return {};
    Rectangle r = (toPixels * child.matrix()).transformRect(local);
    const double limit = 1e7;
    // Written as a negated test so that NaN fails it too. The limit also keeps the casts to int
    // below in range.
    if (!(std::abs(r.x) < limit && std::abs(r.y) < limit && r.width < limit && r.height < limit)) return {};
    // Rounds outwards after padding: a span from 10.3 to 20.5 becomes 8 to 23.
    return {static_cast<int>(std::floor(r.x - kPad)), static_cast<int>(std::floor(r.y - kPad)),
            static_cast<int>(std::ceil(r.right() + kPad)), static_cast<int>(std::ceil(r.bottom() + kPad))};
}

std::unique_ptr<Raster> LayerCache::clearRaster(const PixelBox& box, const Matrix& toPixels) {
    auto raster = std::make_unique<Raster>();
    raster->width = box.x1 - box.x0;
    raster->height = box.y1 - box.y0;
    raster->origin = {double(box.x0), double(box.y0)};
    // Shifts the translation so that the box's corner lands on pixel (0, 0): with x0 = -5 and tx =
    // 0.25 the raster's own tx is 5.25.
    raster->userToPixel = {toPixels.a, toPixels.b, toPixels.c, toPixels.d, toPixels.tx - box.x0, toPixels.ty - box.y0};
    raster->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster->width, raster->height);
    return raster;
}

LayerCache::Layer& LayerCache::layerFor(const DisplayObjectContainer& layer, const std::array<double, 6>& transform) {
    Layer& state = layers_[&layer];
    auto owner = layer.weak_from_this();
    // The map is keyed by address, which a new object can reuse after the old one is destroyed.
    // Neither owner ordering before the other means both share one control block, so this tells
    // the same living object from a newcomer. A newly inserted entry has no owner yet and is also
    // reset below.
    bool sameOwner = !state.owner.owner_before(owner) && !owner.owner_before(state.owner) && !state.owner.expired();
    if (!sameOwner || state.transform != transform) {
        state = Layer{};
        state.owner = owner;
        state.transform = transform;
    }
    state.lastUse = ++uses_;
    return state;
}

namespace {

// Marks the longest run of old indices in increasing order (-1: not in the old list): the
// children that kept their order among themselves. The rest moved in the order.
std::vector<char> keptOrder(const std::vector<long>& oldIndex) {
    std::vector<char> inOrder(oldIndex.size(), 0);
    std::vector<size_t> tails;                        // position ending the best run of each length
    std::vector<long> before(oldIndex.size(), -1);    // the position before it in that run
    for (size_t i = 0; i < oldIndex.size(); ++i) {
        if (oldIndex[i] < 0) continue;
        // Finds the shortest run whose end is not below this index; the child extends the run
        // before it and becomes the new, lower end for that length. For old indices 0, 2, 3, 1 the
        // last child replaces the 2 as the end of length two, but the longest run still ends at 3.
        auto at = std::lower_bound(tails.begin(), tails.end(), oldIndex[i],
                                   [&](size_t t, long j) { return oldIndex[t] < j; });
        if (at != tails.begin()) before[i] = static_cast<long>(*std::prev(at));
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    // Walks back from the end of the longest run. In the example above this marks the first three
    // children and leaves the fourth to be redrawn.
    for (long i = tails.empty() ? -1 : static_cast<long>(tails.back()); i >= 0; i = before[i]) inOrder[i] = 1;
    return inOrder;
}

} // namespace

// Matches the new parts to the old by object, fills in the boxes of the new ones and collects the
// areas to repaint. Boxes and dirty areas are worked out only while there is a raster; without one
// just the number of changes matters, since bake measures every child itself.
LayerCache::Diff LayerCache::diff(Layer& state, std::vector<Part>& parts, const DisplayObjectContainer& layer,
                                  const Matrix& toPixels) {
    // Children mostly keep their order, so old and new are walked side by side, with a lookup
    // only for children that were added, taken away or moved in the order.
    const std::vector<Part>& old = state.parts;
    std::vector<long> oldIndex(parts.size(), -1);
    std::unordered_map<const DisplayObject*, size_t> index;
    size_t next = 0;
    bool ordered = true;
    long last = -1;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (next < old.size() && old[next].object == parts[i].object) {
            oldIndex[i] = static_cast<long>(next);
        } else if (!old.empty()) {
            // Built at the first mismatch only, so an unchanged list never pays for the map.
            if (index.empty())
                for (size_t k = 0; k < old.size(); ++k) index.emplace(old[k].object, k);
            if (auto found = index.find(parts[i].object); found != index.end())
                oldIndex[i] = static_cast<long>(found->second);
        }
        if (oldIndex[i] < 0) continue;
        ordered = ordered && oldIndex[i] > last;
        last = oldIndex[i];
        // Resumes after the match: with A, B, C, D before and A, C, D now, C needs a lookup but D
        // is again found side by side.
        next = static_cast<size_t>(oldIndex[i]) + 1;
    }
    // A child drawn out of its former order changes the pixels where it overlaps the others: of
    // any two that swapped, one is outside the kept order and redrawn.
    std::vector<char> inOrder;
    if (!ordered) inOrder = keptOrder(oldIndex);

    Diff d;
    const bool boxes = state.raster != nullptr;
    std::vector<char> kept(old.size(), 0);
    const auto& children = layer.children();
    for (size_t i = 0; i < parts.size(); ++i) {
        Part& part = parts[i];
        const long j = oldIndex[i];
        if (j >= 0) kept[j] = 1;
        const bool stays = j >= 0 && (ordered || inOrder[i]);
        // Same content and same relative order: the pixels still hold, and the old box saves
        // measuring the child again.
        if (stays && old[j].signature == part.signature) {
            part.box = old[j].box;
            continue;
        }
        ++d.changed;
        if (!boxes) continue;
        // Both boxes are needed, the old one to wipe what the child leaves behind and the new one
        // to paint where it is now.
        if (j >= 0) d.dirty.push_back(old[j].box);
        part.box = boxOf(*children[i], toPixels);
        d.dirty.push_back(part.box);
    }
    // Old children that no new part matched are gone; their areas must be repainted without them.
    for (size_t k = 0; k < old.size(); ++k) {
        if (kept[k]) continue;
        ++d.changed;
        if (boxes) d.dirty.push_back(old[k].box);
    }
    // Areas drawn resampled last time are repainted even if no signature changed. They are not
    // counted as changes, so they cannot make a layer look unsteady.
    if (boxes) d.dirty.insert(d.dirty.end(), state.pending.begin(), state.pending.end());
    return d;
}

bool LayerCache::bake(Layer& state, std::vector<Part>& parts, const DisplayObjectContainer& layer,
                      const Matrix& toPixels, const ChildDraw& drawChild) {
    const auto& children = layer.children();
    // Starts inside out so that the first box with content replaces all four sides. If there is
    // none it stays empty.
    PixelBox extent{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                    std::numeric_limits<int>::min()};
    for (size_t i = 0; i < parts.size(); ++i) {
        parts[i].box = boxOf(*children[i], toPixels);
        const PixelBox& b = parts[i].box;
        if (b.empty()) continue;
        extent = {std::min(extent.x0, b.x0), std::min(extent.y0, b.y0), std::max(extent.x1, b.x1),
                  std::max(extent.y1, b.y1)};
    }
    const long w = long{extent.x1} - extent.x0, h = long{extent.y1} - extent.y0;
    // The empty test must come first: with the starting values w * h would overflow. The side
    // tests likewise bound the product before it is computed.
    if (extent.empty() || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels) {
        state.run = 0; // nothing to keep, or too much: looked at again once it settles anew
        return false;
    }

    auto raster = clearRaster(extent, toPixels);
    cairo_t* cr = cairo_create(raster->surface);
    // Many drawings not baked yet (a pile seen for the first time): try again next frame. A few
    // (one just laid on top) are drawn resampled, and again once their rasters are made.
    const bool kept = drawParts(cr, raster->userToPixel, state, parts, layer,
                                [](const PixelBox& b) { return !b.empty(); }, drawChild, parts.size() / 4);
    cairo_destroy(cr);
    // More than a quarter of the children came out resampled: of 40, ten are accepted and the
    // eleventh ends the attempt. The new raster is discarded but state.run is kept, so the next
    // draw can try again if the layer is still steady.
    if (!kept) return false;
    cairo_surface_flush(raster->surface);
    state.raster = std::move(raster);
    return true;
}

// Clears the clipped area and draws the selected children in order, bottom to top. Returns false,
// with the surface half drawn and state.pending untouched, once more than `mostResampled` of them
// are not exact.
bool LayerCache::drawParts(cairo_t* cr, const Matrix& toRaster, Layer& state, const std::vector<Part>& parts,
                           const DisplayObjectContainer& layer, const std::function<bool(const PixelBox&)>& selected,
                           const ChildDraw& drawChild, size_t mostResampled) {
    const auto& children = layer.children();
    std::vector<size_t> resampled;
    bool partly = false;
    clear(cr);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!selected(parts[i].box)) continue;
        ++redrawn_;
        const Drawn drawn = drawChild(cr, *children[i], toRaster, true);
        if (drawn == Drawn::Exact) continue;
        resampled.push_back(i);
        partly = partly || drawn == Drawn::Partly;
        if (resampled.size() > mostResampled) return false; // no need to finish it
    }
    // Replacing the list loses nothing: diff has already put the former pending areas among the
    // dirty ones. While it is not empty, draw does not take its shortcut, so these children get
    // another chance at exact pixels.
    state.pending.clear();
    for (size_t i : resampled) state.pending.push_back(parts[i].box);
    if (!partly) return true;
    // All again, with the resampled ones drawn whole this time.
    clear(cr);
    // Everything is repeated because a child completed afterwards would cover those above it.
    // `resampled` is in ascending order, so one position moving along it is enough to recognise
    // its children.
    size_t next = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!selected(parts[i].box)) continue;
        const bool wasResampled = next < resampled.size() && resampled[next] == i;
        next += wasResampled;
        ++redrawn_;
        drawChild(cr, *children[i], toRaster, !wasResampled);
    }
    return true;
}

// Repaints the dirty areas in place, first enlarging the raster if a child has left it. On false
// the raster may already have been replaced but not repainted, so the caller has to drop it, as
// draw does.
bool LayerCache::redraw(Layer& state, const std::vector<Part>& parts, const std::vector<PixelBox>& dirty,
                        const DisplayObjectContainer& layer, const Matrix& toPixels, const ChildDraw& drawChild) {
    Raster* raster = state.raster.get();
    // Children now outside the raster: a larger one, with room to spare, and the old pixels copied.
    cairo_rectangle_int_t extent{static_cast<int>(raster->origin.x), static_cast<int>(raster->origin.y), raster->width,
                                 raster->height};
    bool outside = false;
    PixelBox needed{extent.x, extent.y, extent.x + extent.width, extent.y + extent.height};
    for (const Part& part : parts) {
        const PixelBox& b = part.box;
        if (b.empty()) continue;
        outside = outside || !within(extent, b.x0, b.y0, b.x1, b.y1);
        needed = {std::min(needed.x0, b.x0), std::min(needed.y0, b.y0), std::max(needed.x1, b.x1),
                  std::max(needed.y1, b.y1)};
    }
    if (outside) {
        // The margin on every side lets a child go on moving outwards for a while without a new
        // raster each time.
        PixelBox grown{needed.x0 - kGrowMargin, needed.y0 - kGrowMargin, needed.x1 + kGrowMargin,
                       needed.y1 + kGrowMargin};
        const long w = long{grown.x1} - grown.x0, h = long{grown.y1} - grown.y0;
        if (w > kMaxSide || h > kMaxSide || w * h > kMaxPixels) return false;
        auto larger = clearRaster(grown, toPixels);
        cairo_t* copy = cairo_create(larger->surface);
        // Both origins are whole pixels, so the old content is copied without resampling: from x =
        // 10 into a raster starting at -30 it lands at 40.
        cairo_set_source_surface(copy, raster->surface, extent.x - grown.x0, extent.y - grown.y0);
        cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(copy, extent.x - grown.x0, extent.y - grown.y0, extent.width, extent.height);
        cairo_fill(copy);
        cairo_destroy(copy);
        state.raster = std::move(larger);
        // The move destroyed the old raster, so the pointer and the extent must be taken anew
        // before going on.
        raster = state.raster.get();
        extent = {grown.x0, grown.y0, raster->width, raster->height};
    }

    // A region merges overlapping boxes, so the area below counts no pixel twice.
    cairo_region_t* region = cairo_region_create();
    for (const PixelBox& b : dirty) {
        if (b.empty()) continue;
        cairo_rectangle_int_t r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
        cairo_region_union_rectangle(region, &r);
    }
    cairo_region_intersect_rectangle(region, &extent);
    const int rects = cairo_region_num_rectangles(region);
    long area = 0;
    for (int i = 0; i < rects; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        area += long{r.width} * r.height;
    }
    // Redrawing most of it costs what drawing the children directly does, and a blit more.
    if (area * 2 > long{extent.width} * extent.height) {
        cairo_region_destroy(region);
        return false;
    }
    if (area > 0) {
        cairo_t* cr = cairo_create(raster->surface);
        for (int i = 0; i < rects; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region, i, &r);
            cairo_rectangle(cr, r.x - extent.x, r.y - extent.y, r.width, r.height);
        }
        cairo_clip(cr);
        // Selects unchanged children too: the clear wipes everything inside the clip, so whatever
        // overlaps it must be drawn again.
        auto touched = [&](const PixelBox& b) {
            cairo_rectangle_int_t r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
            return !b.empty() && cairo_region_contains_rectangle(region, &r) != CAIRO_REGION_OVERLAP_OUT;
        };
        // With the limit at the number of parts drawParts cannot stop early, which would leave
        // holes in a raster that is in use.
        drawParts(cr, raster->userToPixel, state, parts, layer, touched, drawChild, parts.size());
        cairo_destroy(cr);
        cairo_surface_flush(raster->surface);
    }
    cairo_region_destroy(region);
    return true;
}

// Returns the blit that shows the layer, or an empty one when it is not held as a raster. The blit
// points into the cache's own raster, so it is good only until the layer is repainted, reset or
// evicted.
Blit LayerCache::draw(const DisplayObjectContainer& layer, const Matrix& m, uint64_t tree,
                      const ChildSignature& signature, const ChildDraw& drawChild) {
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
        if (!std::isfinite(v) || std::abs(v) > 1e7) return {};
    if (layer.weak_from_this().expired()) return {}; // not shared: its life cannot be followed
    // Exact transforms but for a whole-pixel translation, which the blit supplies.
    const double ix = std::floor(m.tx), iy = std::floor(m.ty);
    // Moving from tx = 12.75 to 13.75 keeps the fraction 0.75 and with it the raster; moving to
    // 13.5 changes the transform and starts over.
    const Matrix toPixels{m.a, m.b, m.c, m.d, m.tx - ix, m.ty - iy};
    Layer& state = layerFor(layer, {toPixels.a, toPixels.b, toPixels.c, toPixels.d, toPixels.tx, toPixels.ty});
    auto blitOf = [&](const Raster& r) {
        return Blit{&r, static_cast<int>(ix + r.origin.x), static_cast<int>(iy + r.origin.y)};
    };
    if (state.raster && state.pending.empty() && state.tree == tree) {
        evict(&layer);
        return blitOf(*state.raster);
    }
    state.tree = tree;

    const auto& children = layer.children();
    std::vector<Part> parts(children.size());
    for (size_t i = 0; i < children.size(); ++i) parts[i] = {children[i].get(), signature(*children[i]), {}};
    // On a first look every child counts as new, which would otherwise pass for a layer in
    // turmoil.
    const bool fresh = state.run == 0 && state.parts.empty();
    Diff d = diff(state, parts, layer, toPixels);
    // At most half may have changed: with 10 children, 5 changes are still steady and 6 are not.
    // Additions and removals count as well.
    const bool steady = fresh || d.changed * 2 <= static_cast<int>(parts.size());

    bool shown = false;
    if (!state.raster) {
        state.run = steady ? state.run + 1 : 0;
        shown = state.run >= kSteadyFrames && bake(state, parts, layer, toPixels, drawChild);
    } else if (steady && redraw(state, parts, d.dirty, layer, toPixels, drawChild)) {
        shown = true;
    } else {
        state.raster.reset(); // changing too much to keep: drawn directly until it settles
        state.pending.clear();
        state.run = 0;
    }
    // Stored last, since diff needed the former list and bake or redraw the new boxes. The next
    // draw compares against these.
    state.parts = std::move(parts);
    Blit blit = shown ? blitOf(*state.raster) : Blit{};
    evict(&layer);
    return blit;
}

// Drops the layers whose object is gone, then the least recently used until the limit is met. The
// layer being drawn is spared, because the blit about to be returned points to its raster.
void LayerCache::evict(const DisplayObjectContainer* keep) {
    std::erase_if(layers_, [&](const auto& entry) { return entry.first != keep && entry.second.owner.expired(); });
    while (layers_.size() > kMaxLayers) {
        auto oldest = std::min_element(layers_.begin(), layers_.end(), [](const auto& x, const auto& y) {
            return x.second.lastUse < y.second.lastUse;
        });
        if (oldest->first == keep) break;
        layers_.erase(oldest);
    }
}

} // namespace rt::detail
