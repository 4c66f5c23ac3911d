#include "runtime/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "runtime/core/Error.h"
#include "runtime/core/SimpleButton.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/detail/Hasher.h"
#include "runtime/render/detail/LayerCache.h"

namespace rt {

namespace {

// Replaces the context's matrix instead of multiplying into it, so `m` must map all the way to the
// device and callers wrap the call in save and restore.
void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

// The graphics of a shape or a sprite, else null.
const Graphics* graphicsOf(const DisplayObject& object) {
    if (object.kind() == DisplayKind::Sprite) return &static_cast<const Sprite&>(object).graphics();
    if (object.kind() == DisplayKind::Shape) return &static_cast<const Shape&>(object).graphics();
    return nullptr;
}

// For a sprite the answer depends on its own graphics alone, whatever its children paint.
// singlePaint, drawBakedTree and paintContentOf rely on that split between own content and
// children.
bool hasOwnContent(const DisplayObject& object) {
    switch (object.kind()) {
    case DisplayKind::Sprite: return !static_cast<const Sprite&>(object).graphics().empty();
    case DisplayKind::Button: return false; // its state is drawn as a child
    default: return !object.contentBounds().isEmpty();
    }
}

// Objects that paint content of their own and have no children.
bool isLeaf(const DisplayObject& object) {
    switch (object.kind()) {
    case DisplayKind::Shape:
    case DisplayKind::Drawing:
    case DisplayKind::Bitmap:
    case DisplayKind::Text: return true;
    default: return false;
    }
}

// True when the object paints at most one thing that can take an alpha directly (a drawing), so
// that no intermediate group is needed to fade it.
bool singlePaint(const DisplayObject& object) {
    if (object.mask()) return false;
    if (object.kind() == DisplayKind::Drawing) return true;
    if (object.kind() == DisplayKind::Button) {
        auto state = static_cast<const SimpleButton&>(object).currentStateObject();
        return !state || !state->visible() || singlePaint(*state);
    }
    // Graphics, text and bitmaps would need a group to fade, so an object with such content does
    // not count as a single paint even when it has no children.
    if (hasOwnContent(object)) return false;
    if (!object.isContainer()) return true;
    const DisplayObject* only = nullptr;
    // Hidden children and masks paint nothing here and are passed over: one visible drawing beside
    // two hidden ones is still a single paint. A second child that shows ends the search, even if
    // it turns out to be empty.
    for (const auto& child : static_cast<const DisplayObjectContainer&>(object).children()) {
        if (!child->visible() || child->isMask()) continue;
        if (only) return false;
        only = child.get();
    }
    return !only || singlePaint(*only);
}

// Scales an alpha-only mask so that its most opaque pixel is `peak` (vector masks ignore the
// alpha of their fills), 0..1.
void normaliseMask(cairo_pattern_t* pattern, double peak) {
    // The pixels are changed in place, which needs an 8-bit alpha image; a pattern on another kind
    // of surface is left as it is.
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(pattern, &surface) != CAIRO_STATUS_SUCCESS) return;
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_A8) return;
    // Direct pixel access needs pending drawing flushed first and the surface marked dirty
    // afterwards, or cairo may work from stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int maxAlpha = 0;
    // The scan ends after the first row that holds a 255, since no higher value exists.
    for (int y = 0; y < h && maxAlpha < 255; ++y)
        for (int x = 0; x < w; ++x) maxAlpha = std::max<int>(maxAlpha, data[y * stride + x]);
    // A mask without a single covered pixel stays empty and hides everything; this also keeps the
    // division below from dividing by zero.
    if (maxAlpha == 0) return;
    // With a peak of 0.5 and a most opaque pixel of 204 the factor is 127.5 / 204 = 0.625, so 204
    // becomes 128 and 102 becomes 64 after rounding.
    double factor = 255.0 * peak / maxAlpha;
    if (std::abs(factor - 1) < 1e-3) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char& a = data[y * stride + x];
            a = static_cast<unsigned char>(std::min(255.0, a * factor + 0.5));
        }
    cairo_surface_mark_dirty(surface);
}

} // namespace

void SurfaceDeleter::operator()(cairo_surface_t* s) const {
    if (s) cairo_surface_destroy(s);
}

bool flattened(const Matrix& m) {
    // The thinnest extent of a unit square under m: below a ten-thousandth of a pixel nothing
    // shows, and the near-singular inverse would overflow cairo's fixed point.
    const double widest = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    const double det = m.a * m.d - m.b * m.c;
    // The zero test stands before the division because 0 / 0 gives NaN, which would compare as not
    // flattened. With a = 100, d = 0.00001 and no skew, det / widest is 0.00001 and the object is
    // dropped; with d = 0.001 it is 0.001 and the object is drawn.
    return !std::isfinite(det) || widest == 0 || std::abs(det) / widest < 1e-4;
}

// Takes the longer of the two transformed unit axes: a = 3, b = 4, c = 0, d = 2 gives max(5, 2) =
// 5.
double deviceScaleOf(const Matrix& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

void Renderer::drawStage(const Stage& stage, double scaleX, double scaleY) {
    ArtCache::current().beginFrame(scaleX, scaleY);
    // Entries are keyed by object address, so one left from an earlier frame could describe an
    // object that has changed or gone since.
    signatures_.clear();
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    uint32_t c = stage.color();
    // The colour is packed as 0xRRGGBB: 0xFF8000 gives 1, 0.502 and 0.
    cairo_set_source_rgb(cr_, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
    // SOURCE replaces the old pixels instead of blending with them, so nothing of an earlier frame
    // is left.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr_);
    cairo_restore(cr_);
    Matrix toDevice{scaleX, 0, 0, scaleY, 0, 0};
    for (const auto& child : stage.children()) drawChild(*child, toDevice, 1);
}

DamageRegion Renderer::drawStage(const Stage& stage, double scaleX, double scaleY, KeptFrame& kept) {
    cairo_surface_t* target = cairo_get_target(cr_);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) throw Error("a kept frame needs an image surface");
    const PixelRect whole{0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
    ArtCache::current().beginFrame(scaleX, scaleY);
    signatures_.clear();
    const Matrix toDevice{scaleX, 0, 0, scaleY, 0, 0};
    DisplayList list;
    for (const auto& child : stage.children()) list.record(*child, toDevice);

    const bool sameTarget = kept.valid_ && kept.target_ == whole && kept.scaleX_ == scaleX &&
                            kept.scaleY_ == scaleY && kept.color_ == stage.color();
    kept.underValid_ = kept.underValid_ && sameTarget;
    kept.underSeen_ = kept.underSeen_ && sameTarget;
    DamageRegion damage(whole);
    if (sameTarget)
        damage = list.damageSince(kept.list_, whole);
    else
        damage.addWhole();
    size_t wash = list.washAt(whole);
    if (wash < list.items().size() && !cutAt(*list.items()[wash].fadedBy, stage)) wash = list.items().size();
    if (wash < list.items().size() || kept.underValid_) {
        damage = drawUnderWash(stage, toDevice, list, wash, kept, std::move(damage));
    } else {
        kept.underSeen_ = false;
        if (!damage.empty()) redraw(stage, toDevice, list, damage, StagePaint::WhereItShows);
    }
    cut_ = {};
    kept.list_ = std::move(list);
    kept.target_ = whole;
    kept.scaleX_ = scaleX;
    kept.scaleY_ = scaleY;
    kept.color_ = stage.color();
    kept.valid_ = cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
    return damage;
}

bool Renderer::cutAt(const DisplayObject& at, const Stage& stage) {
    cut_ = {&at, false, {}};
    for (auto parent = at.parent(); parent.get() != &stage; parent = parent->parent()) {
        if (!parent) { // not reached from the stage the way the tree is walked
            cut_ = {};
            return false;
        }
        cut_.path.push_back(parent.get());
    }
    return true;
}

bool Renderer::onCutPath(const DisplayObject& object) const {
    return std::find(cut_.path.begin(), cut_.path.end(), &object) != cut_.path.end();
}

void Renderer::redraw(const Stage& stage, const Matrix& toDevice, DisplayList& list, const DamageRegion& damage,
                      StagePaint paint) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    for (const auto& r : damage.rects()) cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    cairo_clip(cr_);
    // The stage colour only where some of it may show: not under opaque art drawn first.
    bool fill = false;
    for (const auto& r : paint != StagePaint::None ? damage.rects() : std::vector<PixelRect>{}) {
        PixelRect opaque = paint == StagePaint::WhereItShows ? list.opaqueCover(r) : PixelRect{};
        if (opaque.empty()) opaque = {r.x, r.y, 0, 0};
        const PixelRect around[] = {{r.x, r.y, r.width, opaque.y - r.y},
                                    {r.x, opaque.bottom(), r.width, r.bottom() - opaque.bottom()},
                                    {r.x, opaque.y, opaque.x - r.x, opaque.height},
                                    {opaque.right(), opaque.y, r.right() - opaque.right(), opaque.height}};
        for (const auto& part : around)
            if (!part.empty()) {
                cairo_rectangle(cr_, part.x, part.y, part.width, part.height);
                fill = true;
            }
    }
    if (fill) {
        uint32_t c = stage.color();
        cairo_save(cr_);
        cairo_set_source_rgb(cr_, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        cairo_fill(cr_);
        cairo_restore(cr_);
    }
    cull_ = damage.whole() ? nullptr : &damage;
    masksInFrame_ = list.hasMasks();
    drawnList_ = &list;
    pastCut_ = false;
    for (const auto& child : stage.children()) drawChild(*child, toDevice, 1);
    cull_ = nullptr;
    drawnList_ = nullptr;
    cairo_restore(cr_);
}

DamageRegion Renderer::drawUnderWash(const Stage& stage, const Matrix& toDevice, DisplayList& list, size_t wash,
                                     KeptFrame& kept, DamageRegion damage) {
    const PixelRect whole = damage.target();
    // Kept from one wash to the next: a fresh surface of the frame's size costs its page faults.
    if (!kept.under_ || cairo_image_surface_get_width(kept.under_.get()) != whole.width ||
        cairo_image_surface_get_height(kept.under_.get()) != whole.height) {
        kept.under_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, whole.width, whole.height),
                          cairo_surface_destroy);
        kept.underValid_ = false;
    }
    // The scene under the wash, redrawn where it changed.
    DisplayList under = list.front(wash);
    DamageRegion underDamage(whole);
    if (kept.underSeen_)
        underDamage = under.damageSince(kept.underList_, whole);
    const bool washed = wash < list.items().size();
    if (washed && kept.underSeen_ && underDamage.whole()) {
        // All of the scene under the wash changed (it is still coming in, or it moves all over):
        // drawn straight into the target like a frame without a wash, sparing a copy of the
        // whole frame. The picture under is made again once the scene holds still.
        cut_ = {};
        damage.addWhole();
        redraw(stage, toDevice, list, damage, StagePaint::WhereItShows);
        kept.underList_ = list.front(wash); // as drawn: which items were stand-ins
        kept.underValid_ = false;
        return damage;
    }
    if (!kept.underValid_) underDamage.addWhole();
    cut_.above = false;
    if (!washed) cut_ = {}; // the wash is gone: all of the frame is under
    cairo_t* const target = cr_;
    cairo_t* underCr = cairo_create(kept.under_.get());
    cr_ = underCr;
    // Its stage colour painted whole: it is redrawn seldom, and the cover read off the art's rasters
    // has left a row of it bare.
    if (!underDamage.empty()) redraw(stage, toDevice, under, underDamage, StagePaint::Everywhere);
    cr_ = target;
    const bool underDrawn = cairo_status(underCr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(underCr);
    list.unsettleAsIn(under);

    // The target: the scene copied wherever it or what lies over it changed, the rest drawn over it.
    for (const auto& r : underDamage.rects()) damage.add(r);
    if (!damage.empty()) {
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_new_path(cr_);
        for (const auto& r : damage.rects()) cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
        cairo_clip(cr_);
        cairo_set_source_surface(cr_, kept.under_.get(), 0, 0);
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr_);
        cairo_restore(cr_);
        if (washed) {
            cut_.above = true;
            redraw(stage, toDevice, list, damage, StagePaint::None);
        }
    }
    kept.underList_ = std::move(under);
    kept.underValid_ = underDrawn && washed; // once the wash is gone, the target holds all it held
    kept.underSeen_ = washed;
    return damage;
}

void Renderer::drawObject(const DisplayObject& object, const Matrix& toDevice, double alpha) {
    signatures_.clear(); // the tree may have changed since the last call
    drawChild(object, toDevice, alpha);
}

void Renderer::drawChild(const DisplayObject& object, const Matrix& toDevice, double alpha) {
    if (unfaithful_) return; // the bake is thrown away: no need to finish it
    if (drawingMask_) {
        if (!object.visible()) return;
        drawWithMatrix(object, toDevice * object.matrix(), 1);
        return;
    }
    if (!object.visible() || object.isMask()) return;
    if (cut_.at) {
        if (&object == cut_.at) pastCut_ = true;
        if (pastCut_ != cut_.above && !onCutPath(object)) return; // wholly in the other part
    }
    double a = alpha * object.alpha();
    if (a <= 0) return;
    Matrix m = toDevice * object.matrix();
    if (cull_ && isLeaf(object) && !cull_->intersects(PixelRect::around(m.transformRect(object.contentBounds()), 2)))
        return; // none of it is redrawn
    drawWithMatrix(object, m, std::min(a, 1.0));
}

void Renderer::drawWithMatrix(const DisplayObject& object, const Matrix& m, double alpha) {
    // A flattened object (scale 0) draws nothing, and its singular matrix would put cairo in an
    // error state that silences everything drawn after it.
    if (flattened(m)) return;
    if (drawingMask_) {
        drawBody(object, m, 1);
    } else if (cut_.at && onCutPath(object)) {
        drawBody(object, m, alpha); // cut through: neither baked nor grouped
    } else if (object.mask()) {
        drawMasked(object, m, alpha);
    } else if (drawBakedTree(object, m, alpha)) {
    } else if (alpha < 1 && drawFadedGraphics(object, m, alpha)) {
    } else if (alpha < 1 && !singlePaint(object)) {
        drawGrouped(object, m, alpha);
    } else {
        drawBody(object, m, alpha);
    }
}

void Renderer::drawBody(const DisplayObject& object, const Matrix& m, double alpha) {
    if (object.kind() == DisplayKind::Button) {
        // Going through drawChild applies the state's own matrix, alpha and visibility on top of
        // the button's; without a state nothing is drawn.
        if (auto state = static_cast<const SimpleButton&>(object).currentStateObject()) drawChild(*state, m, alpha);
        return;
    }
    // Own content comes first so that the children lie on top of it, the last child uppermost.
    paintContentOf(object, m, alpha);
    if (object.isContainer())
        for (const auto& child : static_cast<const DisplayObjectContainer&>(object).children())
            drawChild(*child, m, alpha);
}

const Renderer::TreeSignature& Renderer::signatureOf(const DisplayObject& object) {
    auto [slot, fresh] = signatures_.try_emplace(&object);
    TreeSignature& sig = slot->second; // stays put while children are added to the map
    if (!fresh) return sig;
    detail::Hasher h;
    auto addChild = [&](const DisplayObject& child) {
        if (!child.visible() || child.isMask()) {
            h.add(uint64_t{0});
            return;
        }
        Matrix cm = child.matrix();
        for (double v : {cm.a, cm.b, cm.c, cm.d, cm.tx, cm.ty, child.alpha()}) h.add(v);
        const TreeSignature& inner = signatureOf(child);
        h.add(inner.hash);
        sig.paints += inner.paints;
        sig.bakeable = sig.bakeable && inner.bakeable;
    };
    if (object.mask()) sig.bakeable = false; // drawn through a mask found elsewhere in the tree
    if (object.kind() == DisplayKind::Drawing) {
        const auto& drawing = static_cast<const Drawing&>(object);
        h.add(uint64_t{1});
        h.add(uint64_t{drawing.document()->serial()});
        h.add(uint64_t{drawing.elementHash()});
        sig.paints = 1;
    } else if (object.kind() == DisplayKind::Button) {
        h.add(uint64_t{2});
        if (auto state = static_cast<const SimpleButton&>(object).currentStateObject()) addChild(*state);
    } else {
        h.add(uint64_t{3});
        if (const Graphics* graphics = graphicsOf(object)) {
            h.add(*graphics);
            sig.paints += !graphics->empty();
        } else if (!object.contentBounds().isEmpty()) {
            sig.bakeable = false; // content the signature cannot see change (text, bitmaps)
        }
        if (object.isContainer())
            for (const auto& child : static_cast<const DisplayObjectContainer&>(object).children()) addChild(*child);
    }
    sig.hash = h.h;
    return sig;
}

bool Renderer::drawBakedTree(const DisplayObject& object, const Matrix& m, double alpha) {
    if (bakingTree_ || !object.isContainer()) return false;
    const auto* container = static_cast<const DisplayObjectContainer*>(&object);
    const TreeSignature& sig = signatureOf(object);
    // A lone drawing is baked by itself and needs no group: nothing to gain.
    if (!sig.bakeable || sig.paints < 2) return false;
    Blit blit;
    if (detail::LayerCache::suits(*container) && !hasOwnContent(object)) {
        // Many children, a few of them changing: kept, and redrawn only where they changed.
        auto signature = [&](const DisplayObject& child) -> uint64_t {
            if (!child.visible() || child.isMask()) return 0;
            detail::Hasher h;
            Matrix cm = child.matrix();
            for (double v : {cm.a, cm.b, cm.c, cm.d, cm.tx, cm.ty, child.alpha()}) h.add(v);
            h.add(signatureOf(child).hash);
            return h.h;
        };
        auto drawChild = [&](cairo_t* cr, const DisplayObject& child, const Matrix& toRaster, bool exact) {
            Renderer inner(cr);
            inner.bakingTree_ = exact;
            inner.drawChild(child, toRaster, 1);
            if (!inner.unfaithful_) return detail::LayerCache::Drawn::Exact;
            // The bake stops at the first resampled drawing: a lone one is whole all the same.
            using Drawn = detail::LayerCache::Drawn;
            return signatureOf(child).paints > 1 ? Drawn::Partly : Drawn::Resampled;
        };
        blit = detail::LayerCache::current().draw(*container, m, sig.hash, signature, drawChild);
    } else {
        // A kept target keeps a large subtree's pixels itself: baking it would redraw all of it in
        // the frame (and take its share of the art cache) each time something in it changes.
        if (drawnList_ && coversMuchOfTarget(object, m)) return false;
        auto bounds = [&] { return object.getBounds(&object); };
        auto draw = [&](cairo_t* cr, const Matrix& toRaster) {
            Renderer inner(cr);
            inner.bakingTree_ = true;
            inner.drawBody(object, toRaster, 1);
            return !inner.unfaithful_;
        };
        blit = ArtCache::current().bakedTree(sig.hash, m, bounds, draw);
    }
    if (!blit.raster) return false;
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_source_surface(cr_, blit.raster->surface, blit.x, blit.y);
    if (alpha >= 1)
        cairo_paint(cr_);
    else
        cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
    return true;
}

bool Renderer::coversMuchOfTarget(const DisplayObject& object, const Matrix& m) const {
    cairo_surface_t* target = cairo_get_target(cr_);
    const double targetArea =
        double(cairo_image_surface_get_width(target)) * double(cairo_image_surface_get_height(target));
    const Rectangle device = m.transformRect(object.getBounds(&object));
    return device.width * device.height * 4 > targetArea;
}

void Renderer::paintContentOf(const DisplayObject& object, const Matrix& m, double alpha) {
    double scale = deviceScaleOf(m);
    if (scale <= 0) return;
    if (object.kind() == DisplayKind::Drawing) {
        uint64_t standIn = 0;
        if (!static_cast<const Drawing&>(object).paintToDevice(cr_, m, alpha, &standIn)) {
            // A resampled drawing would stay in a subtree's raster long after it could be baked,
            // or on a kept target long after it could be blitted (unless nothing better has come).
            if (bakingTree_) unfaithful_ = true;
            else if (drawnList_ && sealed_) drawnList_->unsettle(sealed_);
            else if (drawnList_) drawnList_->unsettle(&object, standIn, cull_);
        } else if (drawnList_ && !sealed_) {
            drawnList_->drawnExactly(&object);
        }
        return;
    }
    if (!hasOwnContent(object)) return;
    if (cut_.at && pastCut_ != cut_.above) return; // a container cut through paints its own content under
    cairo_save(cr_);
    if (alpha < 1) cairo_push_group(cr_);
    setMatrix(cr_, m);
    object.paintContent(cr_, scale);
    if (alpha < 1) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_restore(cr_);
}

bool Renderer::drawFadedGraphics(const DisplayObject& object, const Matrix& m, double alpha) {
    const Graphics* graphics = graphicsOf(object);
    if (!graphics) return false;
    // The alpha in the fills matches a faded group only when nothing is drawn over them, so a
    // child that shows rules this route out.
    if (object.kind() == DisplayKind::Sprite)
        for (const auto& child : static_cast<const Sprite&>(object).children())
            if (child->visible() && !child->isMask()) return false;
    cairo_save(cr_);
    setMatrix(cr_, m);
    bool painted = graphics->paintFaded(cr_, alpha);
    cairo_restore(cr_);
    return painted;
}

// Leaves the context with an identity matrix and a narrower clip, so callers save before and
// restore after, also when it returns false. The clip keeps a following group as small as the
// object's part of the target.
bool Renderer::clipToDeviceBounds(const DisplayObject& object, const Matrix& m) {
    Rectangle local = object.getBounds(&object);
    if (local.isEmpty()) return false;
    Rectangle device = m.transformRect(local);
    constexpr double pad = 2; // anti-aliasing and strokes just outside the measured bounds
    // Rounded outwards to whole pixels after padding: an extent from 10.3 to 30.7 becomes 8 to 33.
    double x0 = std::floor(device.x - pad), y0 = std::floor(device.y - pad);
    double x1 = std::ceil(device.right() + pad), y1 = std::ceil(device.bottom() + pad);
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr_);
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr_, &cx0, &cy0, &cx1, &cy1);
    // An empty clip has empty extents, which tells the caller that the object lies off the target
    // or outside the damage.
    return cx1 > cx0 && cy1 > cy0;
}

void Renderer::drawGrouped(const DisplayObject& object, const Matrix& m, double alpha) {
    if (cull_ && masksInFrame_) {
        // A mask inside must see all of itself.
        cairo_pattern_t* content =
            groupWithoutDamageClip(object, m, CAIRO_CONTENT_COLOR_ALPHA, [&] { drawBody(object, m, 1); });
        if (!content) return;
        cairo_save(cr_);
        // The damage clip is back in force here, so the whole group is composed but the changed
        // areas alone are painted.
        if (clipToDeviceBounds(object, m)) {
            cairo_set_source(cr_, content);
            cairo_paint_with_alpha(cr_, alpha);
        }
        cairo_restore(cr_);
        cairo_pattern_destroy(content);
        return;
    }
    // Without a mask inside, the damage clip may stay on, which keeps the group down to the area
    // that is redrawn.
    cairo_save(cr_);
    if (clipToDeviceBounds(object, m)) {
        cairo_push_group(cr_);
        drawBody(object, m, 1);
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_restore(cr_);
}

cairo_pattern_t* Renderer::groupWithoutDamageClip(const DisplayObject& object, const Matrix& m, int content,
                                                  const std::function<void()>& draw) {
    cairo_pattern_t* group = nullptr;
    cairo_save(cr_);
    // Lifting the clip is not enough: with cull_ set, drawChild would still skip leaves outside
    // the damage.
    const DamageRegion* cull = std::exchange(cull_, nullptr);
    // Reset only when a damage clip was in force. Within an outer group cull_ is already null, and
    // that group's own clip has to stay.
    if (cull) cairo_reset_clip(cr_);
    if (clipToDeviceBounds(object, m)) {
        cairo_push_group_with_content(cr_, static_cast<cairo_content_t>(content));
        draw();
        // The caller owns the returned pattern and has to destroy it.
        group = cairo_pop_group(cr_);
    }
    cull_ = cull;
    cairo_restore(cr_);
    return group;
}

void Renderer::drawMasked(const DisplayObject& object, const Matrix& m, double alpha) {
    auto mask = object.mask();
    // The mask sits wherever it is in the tree: reach it through the stage (or root) space.
    Matrix stageToDevice = m * object.concatenatedMatrix().inverted();
    Matrix maskToDevice = stageToDevice * mask->concatenatedMatrix();
    // Stand-ins inside are the masked object's: it is one item of the display list.
    const DisplayObject* sealed = sealed_;
    // The outermost masked object stays in charge when masks are nested.
    if (!sealed_) sealed_ = &object;
    // Drawn whole even on a kept target: the mask is scaled by its most opaque pixel.
    cairo_pattern_t* content = groupWithoutDamageClip(object, m, CAIRO_CONTENT_COLOR_ALPHA,
                                                      [&] { drawBody(object, m, 1); });
    // The mask is clipped to the bounds of the masked object, so its parts outside them neither
    // show nor count as its most opaque pixel.
    cairo_pattern_t* shape = groupWithoutDamageClip(object, m, CAIRO_CONTENT_ALPHA, [&] {
        bool wasMask = drawingMask_;
        drawingMask_ = true;
        // Called directly because maskToDevice already includes the mask's own matrix, which
        // drawChild would apply a second time.
        drawWithMatrix(*mask, maskToDevice, 1);
        drawingMask_ = wasMask;
    });
    sealed_ = sealed;
    if (content && shape) {
        // The object's alpha becomes the peak of the mask, so the single cairo_mask below both
        // cuts out and fades the content.
        normaliseMask(shape, alpha);
        cairo_save(cr_);
        if (clipToDeviceBounds(object, m)) {
            cairo_set_source(cr_, content);
            cairo_mask(cr_, shape);
        }
        cairo_restore(cr_);
    }
    if (shape) cairo_pattern_destroy(shape);
    if (content) cairo_pattern_destroy(content);
}

namespace {
SurfacePtr drawnAt(const Stage& stage, int width, int height, double scaleX, double scaleY) {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_t* cr = cairo_create(surface.get());
    Renderer(cr).drawStage(stage, scaleX, scaleY);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}
} // namespace

SurfacePtr renderToSurface(const Stage& stage, double scale) {
    int w = std::max(1, static_cast<int>(std::ceil(stage.stageWidth() * scale)));
    int h = std::max(1, static_cast<int>(std::ceil(stage.stageHeight() * scale)));
    return drawnAt(stage, w, h, scale, scale);
}

void writePng(cairo_surface_t* surface, const std::string& path) {
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        throw Error("cannot write PNG " + path + ": " + cairo_status_to_string(status));
}

void saveSnapshot(const Stage& stage, const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return writePng(renderToSurface(stage, 1).get(), path);
    writePng(drawnAt(stage, width, height, double(width) / stage.stageWidth(), double(height) / stage.stageHeight()).get(),
             path);
}

} // namespace rt
