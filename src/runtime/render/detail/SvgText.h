#pragma once
#include <cairo.h>

#include "runtime/render/detail/SvgModel.h"

namespace rt::svg {

// Adds the outlines of a <text> element's glyphs (laid out by Pango at its font, size, weight and
// anchor, its baseline at y) to cr's path, in cr's user coordinates.
void appendTextPath(cairo_t* cr, const Node& text);

} // namespace rt::svg
