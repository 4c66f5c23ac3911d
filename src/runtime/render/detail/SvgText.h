#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <string>

#include "runtime/render/detail/SvgModel.h"

namespace rt::detail::svg {

// The outlines of a <text> element's glyphs, laid out by Pango at its font, size, weight and
// anchor, its baseline at y. Unhinted and unrounded: one outline serves every scale.
PathData textOutline(const std::string& text, double x, double y, const Style& style);

} // namespace rt::detail::svg
