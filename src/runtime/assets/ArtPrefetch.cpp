#include "runtime/assets/ArtPrefetch.h"

#include "runtime/assets/Library.h"
#include "runtime/render/ArtCache.h"

namespace rt {

void prepareArtFor(const std::string& symbol, int frame) {
    if (auto library = Library::installed()) ArtCache::current().prepare(library->drawingsOn(symbol, frame));
}

void prepareArtNow(const std::string& symbol, int frame) {
    if (auto library = Library::installed()) ArtCache::current().prepareNow(library->drawingsOn(symbol, frame));
}

} // namespace rt
