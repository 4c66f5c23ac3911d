/*
 * Looks up what a symbol's frame shows in the installed library and hands those drawings to the
 * art cache, for later or at once.
 */
#include "runtime/assets/ArtPrefetch.h"

#include "runtime/assets/Library.h"
#include "runtime/render/ArtCache.h"

namespace rt {

void prepareArtFor(const std::string& symbol, int frame, const Matrix& symbolToStage) {
    auto library = Library::installed();
    if (!library) return;
    std::vector<ArtRef> art = library->drawingsOn(symbol, frame);
    // Takes each placement from symbol space to stage space.
    for (auto& one : art) one.placed = symbolToStage * one.placed;
    ArtCache::current().prepare(art);
}

void prepareArtNow(const std::string& symbol, int frame) {
    if (auto library = Library::installed()) ArtCache::current().prepareNow(library->drawingsOn(symbol, frame));
}

} // namespace rt
