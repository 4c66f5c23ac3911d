/*
 * Turns SVG text into a parsed model that can be measured and drawn, whole or by element id. Files
 * and in-memory text both go through parse(), which gives each document a serial of its own;
 * load() can also enter the document in a process-wide list that loadedFiles() reads. Painter does
 * the measuring and drawing, and measured bounds are kept per document. Destroying a document
 * drops what ArtCache holds under its serial.
 */
#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/detail/SvgPainter.h"
#include "runtime/render/detail/SvgParser.h"

namespace rt {

namespace {

// Atomic because documents are also parsed on the prefetch thread. Starting at 1 leaves 0 to a
// document whose parse failed.
std::atomic<unsigned long> nextSerial{1};

// Takes off one leading '#': "#door" and "door" are the same element, and "#" alone means the
// whole document, like an empty id.
std::string withoutHash(const std::string& elementId) {
    return !elementId.empty() && elementId.front() == '#' ? elementId.substr(1) : elementId;
}

// Weak pointers, so being listed does not keep a document alive.
struct Listed {
    std::mutex mutex;
    std::vector<std::weak_ptr<const SvgDocument>> documents;
};
Listed& listed() {
    static auto* all = new Listed(); // documents held by other statics may outlive ordinary ones
    return *all;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("cannot load SVG " + path + ": cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw Error("cannot load SVG " + path + ": cannot read the file");
    return text.str();
}

} // namespace

struct SvgDocument::Impl {
    std::unique_ptr<detail::svg::Document> model;
    unsigned long serial = 0;
    // Filled by const methods without a lock, so one document must not be measured on two threads
    // at once. Keys are ids as the caller wrote them: "#a" and "a" get separate, equal entries.
    mutable std::map<std::string, Rectangle> bounds;

    // Null for an empty id as well as for one that names no node, so callers must tell the two
    // apart themselves.
    const detail::svg::Node* element(const std::string& id) const {
        if (id.empty()) return nullptr;
        auto found = model->byId.find(id);
        return found == model->byId.end() ? nullptr : found->second;
    }
};

std::vector<std::shared_ptr<const SvgDocument>> SvgDocument::loadedFiles() {
    auto& all = listed();
    std::lock_guard lock(all.mutex);
    std::vector<std::shared_ptr<const SvgDocument>> alive;
    // One pass both drops expired entries and collects the living; the shared pointers returned
    // keep those documents alive while the caller uses them.
    std::erase_if(all.documents, [&](const std::weak_ptr<const SvgDocument>& weak) {
        auto doc = weak.lock();
        if (!doc) return true;
        alive.push_back(std::move(doc));
        return false;
    });
    return alive;
}

std::shared_ptr<const SvgDocument> SvgDocument::parse(const std::string& text, const std::string& name, bool report) {
    detail::svg::Ignored ignored;
    std::shared_ptr<SvgDocument> doc(new SvgDocument());
    doc->path_ = name;
    doc->impl_ = std::make_unique<Impl>();
    // When this throws, the half-made document is destroyed with serial 0, which no finished
    // document has, so no other document's art is forgotten.
    doc->impl_->model = detail::svg::parseDocument(text, name, ignored);
    doc->impl_->serial = nextSerial++;
    // Said once per file: the prefetch thread's own copies stay quiet.
    if (report && !ignored.what.empty()) trace("SVG " + name + ": not drawn: " + ignored.summary());
    return doc;
}

std::shared_ptr<const SvgDocument> SvgDocument::load(const std::string& path, bool listedFile) {
    auto doc = parse(readFile(path), path, listedFile);
    // Listed only once parsed, so a file that fails never shows up in loadedFiles(); the lock is
    // not held while reading and parsing.
    if (listedFile) {
        std::lock_guard lock(listed().mutex);
        listed().documents.push_back(doc);
    }
    return doc;
}

std::shared_ptr<const SvgDocument> SvgDocument::fromData(const std::string& svgText, const std::string& nameForErrors) {
    return parse(svgText, nameForErrors, true);
}

SvgDocument::~SvgDocument() {
    if (impl_) ArtCache::forgetDocument(impl_->serial);
}

unsigned long SvgDocument::serial() const { return impl_->serial; }

// Gradients and clip paths count as elements here although they draw nothing, so asking for their
// bounds or rendering them is no error.
bool SvgDocument::hasElement(const std::string& id) const {
    std::string bare = withoutHash(id);
    if (bare.empty()) return true;
    const auto& m = *impl_->model;
    return m.byId.count(bare) || m.clipPaths.count(bare) || m.gradients.count(bare);
}

Rectangle SvgDocument::bounds(const std::string& elementId) const {
    auto found = impl_->bounds.find(elementId);
    if (found != impl_->bounds.end()) return found->second;
    if (!hasElement(elementId)) throw Error("SVG " + path_ + " has no element #" + withoutHash(elementId));
    std::string bare = withoutHash(elementId);
    Rectangle r;
    if (bare.empty() || impl_->element(bare)) {
        // A null element makes the painter take the whole document; the test above lets null
        // through only for an empty id.
        detail::svg::Box b = detail::svg::Painter(*impl_->model).inkBounds(impl_->element(bare));
        // Ink from (10, 5) to (30, 25) gives x 10, y 5, width 20, height 20. A box without width
        // or height leaves the default rectangle, which is cached too.
        if (!b.empty && b.x1 > b.x0 && b.y1 > b.y0) r = {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    }
    impl_->bounds[elementId] = r;
    return r;
}

void SvgDocument::knowBounds(const std::string& elementId, const Rectangle& measured) const {
    // Bounds already held win, so a late result from the prefetch thread never changes what frames
    // have used.
    impl_->bounds.try_emplace(elementId, measured);
}

void SvgDocument::render(cairo_t* cr, const std::string& elementId) const {
    std::string bare = withoutHash(elementId);
    if (!hasElement(bare)) throw Error("SVG " + path_ + " has no element #" + bare);
    const detail::svg::Node* element = impl_->element(bare);
    if (!bare.empty() && !element) return; // a gradient or clip path: nothing of its own to draw
    detail::svg::Painter(*impl_->model).draw(cr, element);
    // Cairo's error status sticks to the context, so an error from before this call is reported
    // here too.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        throw Error("SVG " + path_ + ": cannot draw: " + cairo_status_to_string(cairo_status(cr)));
}

} // namespace rt
