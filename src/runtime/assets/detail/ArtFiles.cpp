/*
 * Resolves the art names used in manifests to SVG documents under the art folder and shares one
 * document among the items that ask by the same text.
 */
#include "runtime/assets/detail/ArtFiles.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace rt::detail {

std::shared_ptr<const SvgDocument> ArtFiles::document(const std::string& relative, const Where& where) {
    if (auto it = documents_.find(relative); it != documents_.end()) return it->second;
    fs::path path = fs::path(artDir_) / relative;
    if (!fs::is_regular_file(path)) where.fail("art file '" + relative + "' not found (looked for " + path.string() + ")");
    std::shared_ptr<const SvgDocument> doc;
    try {
        doc = SvgDocument::load(path.string());
    } catch (const Error& e) {
        where.fail("art file '" + relative + "' is not a readable SVG: " + e.what());
    }
    if (!doc) where.fail("art file '" + relative + "' is not a readable SVG");
    // Stored only after a successful load, so a name that failed leaves no entry behind.
    documents_[relative] = doc;
    return doc;
}

} // namespace rt::detail
