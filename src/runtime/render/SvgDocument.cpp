/*
 * Wraps a librsvg handle so that a whole SVG, or one element of it, can be measured and drawn in
 * the coordinates of its viewBox. load and fromData parse the file or text, Impl::init works out
 * how librsvg fits the viewBox into the viewport, and bounds and render undo that fit. Lookups and
 * measurements are remembered in maps that const methods fill without a lock, so one document
 * should be used by one thread at a time. Files loaded as listed also enter a shared list that has
 * its own mutex.
 */
#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "runtime/core/Error.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Drawing.h"

namespace rt {

namespace {

// Atomic, so documents created on different threads still get different serials.
std::atomic<unsigned long> nextSerial{1};

// "head" and "#head" both become "#head"; an empty id stays empty and means the whole document.
std::string layerId(const std::string& elementId) {
    if (elementId.empty() || elementId.front() == '#') return elementId;
    return "#" + elementId;
}

// Takes over the error: the text is copied before the error that holds it is freed.
std::string takeMessage(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

struct Listed {
    std::mutex mutex;
    // Weak pointers, so being listed does not keep a document alive.
    std::vector<std::weak_ptr<const SvgDocument>> documents;
};
Listed& listed() {
    static auto* all = new Listed(); // documents held by other statics may outlive ordinary ones
    return *all;
}

} // namespace

struct SvgDocument::Impl {
    RsvgHandle* handle = nullptr;
    // librsvg places the outer <svg> box (its width/height, else the viewport) at the viewport's
    // origin and fits the viewBox into it (centred, keeping the aspect). `scale` and `offset` undo
    // that fit so that user coordinates land 1:1 on the caller's coordinates.
    RsvgRectangle viewport{0, 0, 0, 0};
    double viewBoxX = 0, viewBoxY = 0, scale = 1, offsetX = 0, offsetY = 0;
    unsigned long serial = 0;
    mutable std::map<std::string, Rectangle> bounds;
    mutable std::map<std::string, bool> elements;

    ~Impl() {
        if (handle) g_object_unref(handle);
    }

    void init(RsvgHandle* h, const std::string& name) {
        // Owned from here on, so the destructor releases the handle even when the size check below
        // throws.
        handle = h;
        serial = nextSerial++;
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength width{}, height{};
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
        gdouble w = 0, hh = 0;
        bool hasSize = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &hh) && w > 0 && hh > 0;
        // Without a usable viewBox the pixel size takes its place, which makes the fit 1:1;
        // without a size the viewBox supplies it further down.
        if (!hasViewBox || viewBox.width <= 0 || viewBox.height <= 0) {
            if (!hasSize) throw Error("SVG " + name + ": needs a viewBox or a width and height");
            viewBox = {0, 0, w, hh};
        }
        if (!hasSize) {
            w = viewBox.width;
            hh = viewBox.height;
        }
        viewport = {0, 0, w, hh};
        viewBoxX = viewBox.x;
        viewBoxY = viewBox.y;
        // For a 200 by 100 drawing with a 50 by 50 viewBox the scale is min(4, 2) = 2, and the
        // offsets are (200 - 100) / 2 = 50 across and 0 down.
        scale = std::min(w / viewBox.width, hh / viewBox.height);
        offsetX = (w - scale * viewBox.width) / 2;
        offsetY = (hh - scale * viewBox.height) / 2;
    }

    // With those numbers and a viewBox starting at 0, an x of 70 in the viewport is (70 - 50) / 2
    // = 10 for the user.
    Rectangle toUser(const RsvgRectangle& r) const {
        return {viewBoxX + (r.x - offsetX) / scale, viewBoxY + (r.y - offsetY) / scale, r.width / scale,
                r.height / scale};
    }
    // Cairo applies the last call to a point first: the offset is taken away, then the scale, then
    // the viewBox origin is added, in step with toUser.
    void enterUserSpace(cairo_t* cr) const {
        cairo_translate(cr, viewBoxX, viewBoxY);
        cairo_scale(cr, 1 / scale, 1 / scale);
        cairo_translate(cr, -offsetX, -offsetY);
    }
};

std::vector<std::shared_ptr<const SvgDocument>> SvgDocument::loadedFiles() {
    auto& all = listed();
    std::lock_guard lock(all.mutex);
    std::vector<std::shared_ptr<const SvgDocument>> alive;
    // Drops the entries of destroyed documents in the same pass; the strong pointers gathered keep
    // the others alive after the lock is released.
    std::erase_if(all.documents, [&](const std::weak_ptr<const SvgDocument>& weak) {
        auto doc = weak.lock();
        if (!doc) return true;
        alive.push_back(std::move(doc));
        return false;
    });
    return alive;
}

std::shared_ptr<const SvgDocument> SvgDocument::load(const std::string& path, bool listedFile) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) throw Error("cannot load SVG " + path + ": " + takeMessage(error));
    std::shared_ptr<SvgDocument> doc(new SvgDocument());
    doc->path_ = path;
    doc->impl_ = std::make_unique<Impl>();
    doc->impl_->init(handle, path);
    // Listed last, so a document that failed to load or had no size never enters the list.
    if (listedFile) {
        std::lock_guard lock(listed().mutex);
        listed().documents.push_back(doc);
    }
    return doc;
}

std::shared_ptr<const SvgDocument> SvgDocument::fromData(const std::string& svgText, const std::string& nameForErrors) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()),
                                                   svgText.size(), &error);
    if (!handle) throw Error("cannot load SVG " + nameForErrors + ": " + takeMessage(error));
    std::shared_ptr<SvgDocument> doc(new SvgDocument());
    doc->path_ = nameForErrors;
    doc->impl_ = std::make_unique<Impl>();
    doc->impl_->init(handle, nameForErrors);
    return doc;
}

SvgDocument::~SvgDocument() {
    // Art cached under this serial could not be asked for again once the document is gone.
    if (impl_) ArtCache::forgetDocument(impl_->serial);
}

unsigned long SvgDocument::serial() const { return impl_->serial; }

bool SvgDocument::hasElement(const std::string& id) const {
    if (id.empty()) return true;
    auto found = impl_->elements.find(id);
    if (found != impl_->elements.end()) return found->second;
    bool has = rsvg_handle_has_sub(impl_->handle, layerId(id).c_str());
    // Misses are remembered as well, so asking again for an absent id costs one map lookup.
    impl_->elements[id] = has;
    return has;
}

Rectangle SvgDocument::bounds(const std::string& elementId) const {
    auto found = impl_->bounds.find(elementId);
    if (found != impl_->bounds.end()) return found->second;
    // Checked first so that a missing id gets a plain message of its own.
    if (!hasElement(elementId)) throw Error("SVG " + path_ + " has no element #" + elementId);
    RsvgRectangle ink{}, logical{};
    GError* error = nullptr;
    std::string id = layerId(elementId);
    if (!rsvg_handle_get_geometry_for_layer(impl_->handle, id.empty() ? nullptr : id.c_str(), &impl_->viewport,
                                            &ink, &logical, &error))
        throw Error("SVG " + path_ + ": cannot measure " + (id.empty() ? "the drawing" : id) + ": " +
                    takeMessage(error));
    // The ink box is used, which includes strokes, and not the logical one.
    Rectangle r = impl_->toUser(ink);
    // A result without width or height is stored as the empty rectangle, so callers have one case
    // to test.
    if (r.width <= 0 || r.height <= 0) r = {};
    impl_->bounds[elementId] = r;
    return r;
}

void SvgDocument::knowBounds(const std::string& elementId, const Rectangle& measured) const {
    // The first value stays: a box already measured or supplied is not replaced. Once supplied,
    // bounds returns it without measuring or looking for the element.
    impl_->bounds.try_emplace(elementId, measured);
}

void SvgDocument::render(cairo_t* cr, const std::string& elementId) const {
    GError* error = nullptr;
    std::string id = layerId(elementId);
    cairo_save(cr);
    impl_->enterUserSpace(cr);
    // The viewport is the one used for measuring, so what is drawn lines up with bounds.
    gboolean ok = id.empty() ? rsvg_handle_render_document(impl_->handle, cr, &impl_->viewport, &error)
                             : rsvg_handle_render_layer(impl_->handle, cr, id.c_str(), &impl_->viewport, &error);
    // Restored before the error check, so the caller gets its matrix back even when this throws.
    cairo_restore(cr);
    if (!ok) throw Error("SVG " + path_ + ": cannot draw " + (id.empty() ? "the drawing" : id) + ": " +
                         takeMessage(error));
}

} // namespace rt
