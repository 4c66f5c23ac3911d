// The browser build's art document while the runtime's SVG reader still needs librsvg, which does
// not build for the browser: documents load and know their elements and size, and draw nothing.
#include <pugixml.hpp>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "runtime/core/Error.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Drawing.h"

namespace rt {

namespace {

// Counting starts at 1, so the 0 an Impl holds before parse() is never the serial of the first
// documents read; atomic, so loads on different threads get different numbers.
std::atomic<unsigned long> nextSerial{1};

struct Listed {
    std::mutex mutex;
    // Weak, so being listed keeps no document alive; entries of dead ones stay here and
    // loadedFiles() skips them.
    std::vector<std::weak_ptr<const SvgDocument>> documents;
};
Listed& listed() {
    // Never deleted, so the list and its mutex outlast every other static that may still load or
    // list documents at exit.
    static auto* all = new Listed();
    return *all;
}

} // namespace

struct SvgDocument::Impl {
    unsigned long serial = 0;
    Rectangle box;
    std::map<std::string, bool> ids;
    mutable std::map<std::string, Rectangle> bounds;

    void parse(const pugi::xml_document& xml, const std::string& name) {
        // Taken before the throw below, so a refused document already has its own serial when its
        // destructor hands it to ArtCache.
        serial = nextSerial++;
        const pugi::xml_node svg = xml.child("svg");
        if (!svg) throw Error("SVG " + name + ": no <svg> element");
        double x = 0, y = 0, w = svg.attribute("width").as_double(), h = svg.attribute("height").as_double();
        // A viewBox wins over the size attributes: width="100" with viewBox="0 0 64 32" gives the
        // box {0, 0, 64, 32}. Each strtod starts where the last one stopped, so the four reads
        // must keep this order.
        if (const char* viewBox = svg.attribute("viewBox").value(); *viewBox) {
            char* end = nullptr;
            x = std::strtod(viewBox, &end);
            y = std::strtod(end, &end);
            w = std::strtod(end, &end);
            h = std::strtod(end, &end);
        }
        box = {x, y, w, h};
        for (const pugi::xpath_node& node : xml.select_nodes("//*[@id]")) ids[node.node().attribute("id").value()] = true;
    }
};

std::shared_ptr<const SvgDocument> SvgDocument::fromData(const std::string& svgText, const std::string& nameForErrors) {
    pugi::xml_document xml;
    if (!xml.load_buffer(svgText.data(), svgText.size())) throw Error("cannot load SVG " + nameForErrors);
    std::shared_ptr<SvgDocument> doc(new SvgDocument());
    doc->path_ = nameForErrors;
    doc->impl_ = std::make_unique<Impl>();
    doc->impl_->parse(xml, nameForErrors);
    return doc;
}

std::shared_ptr<const SvgDocument> SvgDocument::load(const std::string& path, bool listedFile) {
    pugi::xml_document xml;
    if (!xml.load_file(path.c_str())) throw Error("cannot load SVG " + path);
    std::shared_ptr<SvgDocument> doc(new SvgDocument());
    doc->path_ = path;
    doc->impl_ = std::make_unique<Impl>();
    doc->impl_->parse(xml, path);
    // Reached after parse() has succeeded, so a file that was refused is never listed.
    if (listedFile) {
        std::lock_guard lock(listed().mutex);
        listed().documents.push_back(doc);
    }
    return doc;
}

std::vector<std::shared_ptr<const SvgDocument>> SvgDocument::loadedFiles() {
    std::lock_guard lock(listed().mutex);
    std::vector<std::shared_ptr<const SvgDocument>> alive;
    for (const auto& weak : listed().documents)
        if (auto doc = weak.lock()) alive.push_back(std::move(doc));
    return alive;
}

SvgDocument::~SvgDocument() {
    if (impl_) ArtCache::forgetDocument(impl_->serial);
}

unsigned long SvgDocument::serial() const { return impl_->serial; }

bool SvgDocument::hasElement(const std::string& id) const {
    // The empty id stands for the whole document and is always found; "#a" and "a" ask for the
    // same element.
    return id.empty() || impl_->ids.count(id.front() == '#' ? id.substr(1) : id);
}

Rectangle SvgDocument::bounds(const std::string& elementId) const {
    // Nothing is measured here: an element without bounds from knowBounds(), even an unknown one,
    // gets the whole document's box.
    auto found = impl_->bounds.find(elementId);
    return found != impl_->bounds.end() ? found->second : impl_->box;
}

void SvgDocument::knowBounds(const std::string& elementId, const Rectangle& measured) const {
    // The first measurement stays; a later one for the same id is ignored.
    impl_->bounds.try_emplace(elementId, measured);
}

void SvgDocument::render(cairo_t*, const std::string&) const {}

} // namespace rt
