#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <memory>
#include <set>
#include <string>

#include "runtime/render/detail/SvgModel.h"

namespace rt::detail::svg {

// What a file held that is not drawn: element names and broken values, said once per file.
struct Ignored {
    std::set<std::string> what;
    void note(const std::string& text) { what.insert(text); }
    std::string summary() const;
};

// Reads SVG text into a model; malformed text or a file without a size throws rt::Error naming
// `name`. Anything read but not supported is skipped and noted in `ignored`.
std::unique_ptr<Document> parseDocument(const std::string& text, const std::string& name, Ignored& ignored);

} // namespace rt::detail::svg
