#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <optional>
#include <string_view>

#include "runtime/render/detail/SvgModel.h"

namespace rt::detail::svg {

// "#rgb(a)", "#rrggbb(aa)", "rgb(r, g, b)", "rgba(r, g, b, a)" and the CSS colour names.
std::optional<Color> parseColor(std::string_view text);

} // namespace rt::detail::svg
