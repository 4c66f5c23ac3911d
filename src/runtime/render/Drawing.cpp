#include "runtime/render/Drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/core/Error.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Renderer.h"

namespace rt {

namespace {
// Pixels fainter than this are anti-aliasing fringe, not paint.
constexpr int kHitAlphaThreshold = 12;
} // namespace

Drawing::Drawing(std::shared_ptr<const SvgDocument> document, std::string elementId)
    : DisplayObject(DisplayKind::Drawing), document_(std::move(document)), elementId_(std::move(elementId)) {
    if (!document_) throw Error("Drawing: no SVG document");
    // Stripped before the lookup and the hash, so "#leaf" and "leaf" name the same element and
    // share a hash.
    if (!elementId_.empty() && elementId_.front() == '#') elementId_.erase(0, 1);
    if (!document_->hasElement(elementId_))
        throw Error("SVG " + document_->path() + " has no element #" + elementId_);
    elementHash_ = std::hash<std::string>()(elementId_);
}

Rectangle Drawing::contentBounds() const { return document_->bounds(elementId_); }

bool Drawing::hitTestContent(const Point& local) const {
    // The box test comes first, so a point outside it never asks the cache for a raster.
    if (!contentBounds().contains(local.x, local.y)) return false;
    const Raster* raster = ArtCache::current().hitRaster(*document_, elementId_);
    return raster && raster->alphaAt(local) > kHitAlphaThreshold;
}

void Drawing::paintContent(cairo_t* cr, double deviceScale) const { paintWithAlpha(cr, deviceScale, 1.0); }

void Drawing::paintWithAlpha(cairo_t* cr, double deviceScale, double alpha) const {
    paintResampled(cr, deviceScale, alpha);
}

const Raster* Drawing::paintResampled(cairo_t* cr, double deviceScale, double alpha) const {
    const Raster* raster = ArtCache::current().raster(*document_, elementId_, deviceScale);
    if (!raster || alpha <= 0) return raster;
    cairo_save(cr);
    const Matrix& u = raster->userToPixel;
    // True when the raster's pixels are user units scaled and shifted by its origin alone: at
    // scale 2 with origin (-5, 3), tx must be 10 and ty -6.
    const bool inUserUnits = u.b == 0 && u.c == 0 && u.a == raster->scale && u.d == raster->scale &&
                             std::abs(u.tx + raster->origin.x * raster->scale) < 1e-6 &&
                             std::abs(u.ty + raster->origin.y * raster->scale) < 1e-6;
    if (inUserUnits) { // a scale bucket's
        cairo_translate(cr, raster->origin.x, raster->origin.y);
        cairo_scale(cr, 1 / raster->scale, 1 / raster->scale);
        cairo_set_source_surface(cr, raster->surface, 0, 0);
    } else { // a bake standing in: placed by where it puts the drawing's points
        cairo_set_source_surface(cr, raster->surface, 0, 0);
        cairo_matrix_t toRaster;
        cairo_matrix_init(&toRaster, u.a, u.b, u.c, u.d, u.tx, u.ty);
        // A cairo pattern matrix maps user space to the pattern, so userToPixel goes in
        // uninverted.
        cairo_pattern_set_matrix(cairo_get_source(cr), &toRaster);
    }
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    if (alpha >= 1)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    return raster;
}

bool Drawing::paintToDevice(cairo_t* cr, const Matrix& m, double alpha, uint64_t* standIn) const {
    const bool changed = !(m == lastToDevice_);
    // Painted at A, B, C, the drawing is in motion from B on; at A, A, B it is not, since the
    // second paint cleared the flag.
    const bool inMotion = changed && changedBefore_;
    changedBefore_ = changed;
    lastToDevice_ = m;
    // Returns after the transform is noted, so motion is tracked while invisible; `standIn` keeps
    // the caller's value.
    if (alpha <= 0) return true;
    Blit blit = ArtCache::current().baked(*document_, elementId_, m, inMotion);
    if (standIn) *standIn = 0;
    cairo_save(cr);
    if (blit.raster) {
        // Identity and a whole-pixel offset: cairo composites without any filtering.
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, blit.raster->surface, blit.x, blit.y);
        if (alpha >= 1)
            cairo_paint(cr);
        else
            cairo_paint_with_alpha(cr, alpha);
    } else {
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
        cairo_set_matrix(cr, &cm);
        const Raster* resampled = paintResampled(cr, deviceScaleOf(m), alpha);
        if (standIn && resampled) *standIn = resampled->serial;
    }
    cairo_restore(cr);
    // A raster that is not exact gives false with `standIn` at 0, so the caller knows that nothing
    // was resampled.
    return (blit.raster && blit.exact) || contentBounds().isEmpty();
}

bool Drawing::standInChanged(const Matrix& m, uint64_t standIn) const {
    if (!(m == lastToDevice_)) return true;
    changedBefore_ = false; // held still, as a paint at the same transform would note
    if (ArtCache::current().baked(*document_, elementId_, m, false).raster) return true;
    const Raster* raster = ArtCache::current().raster(*document_, elementId_, deviceScaleOf(m));
    return !raster || raster->serial != standIn;
}

void Drawing::keptShown(const Matrix& m) const { ArtCache::current().keepBake(*document_, elementId_, m); }

} // namespace rt
