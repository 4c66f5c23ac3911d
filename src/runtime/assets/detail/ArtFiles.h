#pragma once
#ifndef PUPPY_INSIDE_RT_ASSETS
#error "runtime/assets/detail/ is internal to rt_assets"
#endif
#include <map>
#include <memory>
#include <string>

#include "runtime/assets/detail/SymbolDefs.h"

namespace rt::detail {

// The SVG files of the art folder, each loaded once however many symbols use it.
class ArtFiles {
public:
    explicit ArtFiles(std::string artDir) : artDir_(std::move(artDir)) {}

    // Fails at `where` when the file is missing or not a readable SVG.
    std::shared_ptr<const SvgDocument> document(const std::string& relative, const Where& where);

private:
    std::string artDir_;
    std::map<std::string, std::shared_ptr<const SvgDocument>> documents_;
};

} // namespace rt::detail
