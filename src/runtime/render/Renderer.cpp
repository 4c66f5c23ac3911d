#include "runtime/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "runtime/core/Error.h"
#include "runtime/core/SimpleButton.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/LayerCache.h"

namespace rt {

namespace {

void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

bool hasOwnContent(const DisplayObject& object) {
    if (auto sprite = dynamic_cast<const Sprite*>(&object)) return !sprite->graphics().empty();
    if (dynamic_cast<const SimpleButton*>(&object)) return false; // its state is drawn as a child
    return !object.contentBounds().isEmpty();
}

// True when the object paints at most one thing that can take an alpha directly (a drawing), so
// that no intermediate group is needed to fade it.
bool singlePaint(const DisplayObject& object) {
    if (object.mask()) return false;
    if (dynamic_cast<const Drawing*>(&object)) return true;
    if (auto button = dynamic_cast<const SimpleButton*>(&object)) {
        auto state = button->currentStateObject();
        return !state || !state->visible() || singlePaint(*state);
    }
    if (hasOwnContent(object)) return false;
    auto container = dynamic_cast<const DisplayObjectContainer*>(&object);
    if (!container) return true;
    const DisplayObject* only = nullptr;
    for (const auto& child : container->children()) {
        if (!child->visible() || child->isMask()) continue;
        if (only) return false;
        only = child.get();
    }
    return !only || singlePaint(*only);
}

// Scales an alpha-only mask so that its most opaque pixel is `peak` (vector masks ignore the
// alpha of their fills), 0..1.
void normaliseMask(cairo_pattern_t* pattern, double peak) {
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(pattern, &surface) != CAIRO_STATUS_SUCCESS) return;
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_A8) return;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int maxAlpha = 0;
    for (int y = 0; y < h && maxAlpha < 255; ++y)
        for (int x = 0; x < w; ++x) maxAlpha = std::max<int>(maxAlpha, data[y * stride + x]);
    if (maxAlpha == 0) return;
    double factor = 255.0 * peak / maxAlpha;
    if (std::abs(factor - 1) < 1e-3) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char& a = data[y * stride + x];
            a = static_cast<unsigned char>(std::min(255.0, a * factor + 0.5));
        }
    cairo_surface_mark_dirty(surface);
}

// FNV-style mixing of 64-bit words: the subtree signatures.
struct Hasher {
    uint64_t h = 0xcbf29ce484222325ull;
    void add(uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0x100000001b3ull;
    }
    void add(double v) { add(std::bit_cast<uint64_t>(v)); }
    void add(const Graphics& g) {
        add(uint64_t{g.commands().size()});
        for (const auto& c : g.commands()) {
            add(uint64_t(c.kind) << 32 | c.color);
            add(c.alpha);
            for (double v : c.v) add(v);
        }
    }
};

} // namespace

void SurfaceDeleter::operator()(cairo_surface_t* s) const {
    if (s) cairo_surface_destroy(s);
}

bool flattened(const Matrix& m) {
    // The thinnest extent of a unit square under m: below a ten-thousandth of a pixel nothing
    // shows, and the near-singular inverse would overflow cairo's fixed point.
    const double widest = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    const double det = m.a * m.d - m.b * m.c;
    return !std::isfinite(det) || widest == 0 || std::abs(det) / widest < 1e-4;
}

double deviceScaleOf(const Matrix& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

void Renderer::drawStage(const Stage& stage, double scaleX, double scaleY) {
    ArtCache::current().beginFrame(scaleX, scaleY);
    signatures_.clear();
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    uint32_t c = stage.color();
    cairo_set_source_rgb(cr_, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr_);
    cairo_restore(cr_);
    Matrix toDevice{scaleX, 0, 0, scaleY, 0, 0};
    for (const auto& child : stage.children()) drawChild(*child, toDevice, 1);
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
    double a = alpha * object.alpha();
    if (a <= 0) return;
    drawWithMatrix(object, toDevice * object.matrix(), std::min(a, 1.0));
}

void Renderer::drawWithMatrix(const DisplayObject& object, const Matrix& m, double alpha) {
    // A flattened object (scale 0) draws nothing, and its singular matrix would put cairo in an
    // error state that silences everything drawn after it.
    if (flattened(m)) return;
    if (drawingMask_) {
        drawBody(object, m, 1);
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
    if (auto button = dynamic_cast<const SimpleButton*>(&object)) {
        if (auto state = button->currentStateObject()) drawChild(*state, m, alpha);
        return;
    }
    paintContentOf(object, m, alpha);
    if (auto container = dynamic_cast<const DisplayObjectContainer*>(&object))
        for (const auto& child : container->children()) drawChild(*child, m, alpha);
}

const Renderer::TreeSignature& Renderer::signatureOf(const DisplayObject& object) {
    auto [slot, fresh] = signatures_.try_emplace(&object);
    TreeSignature& sig = slot->second; // stays put while children are added to the map
    if (!fresh) return sig;
    Hasher h;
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
    if (auto drawing = dynamic_cast<const Drawing*>(&object)) {
        h.add(uint64_t{1});
        h.add(uint64_t{drawing->document()->serial()});
        h.add(uint64_t{std::hash<std::string>()(drawing->elementId())});
        sig.paints = 1;
    } else if (auto button = dynamic_cast<const SimpleButton*>(&object)) {
        h.add(uint64_t{2});
        if (auto state = button->currentStateObject()) addChild(*state);
    } else {
        h.add(uint64_t{3});
        const Graphics* graphics = nullptr;
        if (auto sprite = dynamic_cast<const Sprite*>(&object)) graphics = &sprite->graphics();
        else if (auto shape = dynamic_cast<const Shape*>(&object)) graphics = &shape->graphics();
        if (graphics) {
            h.add(*graphics);
            sig.paints += !graphics->empty();
        } else if (!object.contentBounds().isEmpty()) {
            sig.bakeable = false; // content the signature cannot see change (text, bitmaps)
        }
        if (auto container = dynamic_cast<const DisplayObjectContainer*>(&object))
            for (const auto& child : container->children()) addChild(*child);
    }
    sig.hash = h.h;
    return sig;
}

bool Renderer::drawBakedTree(const DisplayObject& object, const Matrix& m, double alpha) {
    auto container = bakingTree_ ? nullptr : dynamic_cast<const DisplayObjectContainer*>(&object);
    if (!container) return false;
    const TreeSignature& sig = signatureOf(object);
    // A lone drawing is baked by itself and needs no group: nothing to gain.
    if (!sig.bakeable || sig.paints < 2) return false;
    Blit blit;
    if (LayerCache::suits(*container) && !hasOwnContent(object)) {
        // Many children, a few of them changing: kept, and redrawn only where they changed.
        auto signature = [&](const DisplayObject& child) -> uint64_t {
            if (!child.visible() || child.isMask()) return 0;
            Hasher h;
            Matrix cm = child.matrix();
            for (double v : {cm.a, cm.b, cm.c, cm.d, cm.tx, cm.ty, child.alpha()}) h.add(v);
            h.add(signatureOf(child).hash);
            return h.h;
        };
        auto drawChild = [&](cairo_t* cr, const DisplayObject& child, const Matrix& toRaster, bool exact) {
            Renderer inner(cr);
            inner.bakingTree_ = exact;
            inner.drawChild(child, toRaster, 1);
            if (!inner.unfaithful_) return LayerCache::Drawn::Exact;
            // The bake stops at the first resampled drawing: a lone one is whole all the same.
            return signatureOf(child).paints > 1 ? LayerCache::Drawn::Partly : LayerCache::Drawn::Resampled;
        };
        blit = LayerCache::current().draw(*container, m, sig.hash, signature, drawChild);
    } else {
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

void Renderer::paintContentOf(const DisplayObject& object, const Matrix& m, double alpha) {
    double scale = deviceScaleOf(m);
    if (scale <= 0) return;
    if (auto drawing = dynamic_cast<const Drawing*>(&object)) {
        // A resampled drawing would stay in a subtree's raster long after it could be baked.
        if (!drawing->paintToDevice(cr_, m, alpha) && bakingTree_) unfaithful_ = true;
        return;
    }
    if (!hasOwnContent(object)) return;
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
    const Graphics* graphics = nullptr;
    if (auto sprite = dynamic_cast<const Sprite*>(&object)) {
        for (const auto& child : sprite->children())
            if (child->visible() && !child->isMask()) return false;
        graphics = &sprite->graphics();
    } else if (auto shape = dynamic_cast<const Shape*>(&object)) {
        graphics = &shape->graphics();
    }
    if (!graphics) return false;
    cairo_save(cr_);
    setMatrix(cr_, m);
    bool painted = graphics->paintFaded(cr_, alpha);
    cairo_restore(cr_);
    return painted;
}

bool Renderer::clipToDeviceBounds(const DisplayObject& object, const Matrix& m) {
    Rectangle local = object.getBounds(&object);
    if (local.isEmpty()) return false;
    Rectangle device = m.transformRect(local);
    constexpr double pad = 2; // anti-aliasing and strokes just outside the measured bounds
    double x0 = std::floor(device.x - pad), y0 = std::floor(device.y - pad);
    double x1 = std::ceil(device.right() + pad), y1 = std::ceil(device.bottom() + pad);
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr_);
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr_, &cx0, &cy0, &cx1, &cy1);
    return cx1 > cx0 && cy1 > cy0;
}

void Renderer::drawGrouped(const DisplayObject& object, const Matrix& m, double alpha) {
    cairo_save(cr_);
    if (clipToDeviceBounds(object, m)) {
        cairo_push_group(cr_);
        drawBody(object, m, 1);
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_restore(cr_);
}

void Renderer::drawMasked(const DisplayObject& object, const Matrix& m, double alpha) {
    auto mask = object.mask();
    // The mask sits wherever it is in the tree: reach it through the stage (or root) space.
    Matrix stageToDevice = m * object.concatenatedMatrix().inverted();
    Matrix maskToDevice = stageToDevice * mask->concatenatedMatrix();
    cairo_save(cr_);
    if (clipToDeviceBounds(object, m)) {
        cairo_push_group(cr_);
        drawBody(object, m, 1);
        cairo_pattern_t* content = cairo_pop_group(cr_);

        cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
        bool wasMask = drawingMask_;
        drawingMask_ = true;
        drawWithMatrix(*mask, maskToDevice, 1);
        drawingMask_ = wasMask;
        cairo_pattern_t* shape = cairo_pop_group(cr_);
        normaliseMask(shape, alpha);

        cairo_identity_matrix(cr_);
        cairo_set_source(cr_, content);
        cairo_mask(cr_, shape);
        cairo_pattern_destroy(shape);
        cairo_pattern_destroy(content);
    }
    cairo_restore(cr_);
}

SurfacePtr renderToSurface(const Stage& stage, double scale) {
    int w = std::max(1, static_cast<int>(std::ceil(stage.stageWidth() * scale)));
    int h = std::max(1, static_cast<int>(std::ceil(stage.stageHeight() * scale)));
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(surface.get());
    Renderer(cr).drawStage(stage, scale, scale);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

void writePng(cairo_surface_t* surface, const std::string& path) {
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        throw Error("cannot write PNG " + path + ": " + cairo_status_to_string(status));
}

void saveSnapshot(const Stage& stage, const std::string& path) {
    auto surface = renderToSurface(stage, 1);
    writePng(surface.get(), path);
}

} // namespace rt
