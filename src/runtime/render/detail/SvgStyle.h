#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <string_view>

#include "runtime/render/detail/SvgModel.h"

namespace rt::detail::svg {

std::string_view trim(std::string_view s);
// A number with an optional unit; percentages come back as fractions with `percent` set.
bool parseLength(std::string_view text, Length& out);
// Opacity-like values: a number or a percentage, clamped to [0, 1].
bool parseUnit(std::string_view text, double& out);
// A transform list ("translate(10 20) rotate(45 0 0)"); false when it does not parse.
bool parseTransform(std::string_view text, cairo_matrix_t& out);

// The properties every element may carry, as attributes or in style="".
bool isProperty(std::string_view name);
// Presentation attributes understood but not drawn (said once when they matter).
bool isIgnoredProperty(std::string_view name);
// Sets one property from its text; false when the value is not understood (the property is then
// left as inherited).
bool setProperty(Style& s, const Style& parent, std::string_view name, std::string_view value);

// Calls each(name, value) for every declaration of a style="" attribute.
template <class Each> void forEachDeclaration(std::string_view style, Each each) {
    while (!style.empty()) {
        size_t end = style.find(';');
        std::string_view decl = style.substr(0, end);
        style = end == std::string_view::npos ? std::string_view{} : style.substr(end + 1);
        size_t colon = decl.find(':');
        if (colon != std::string_view::npos) each(trim(decl.substr(0, colon)), trim(decl.substr(colon + 1)));
    }
}

} // namespace rt::detail::svg
