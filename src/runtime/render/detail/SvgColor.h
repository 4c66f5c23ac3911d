#pragma once
#include <optional>
#include <string_view>

#include "runtime/render/detail/SvgModel.h"

namespace rt::svg {

// "#rgb(a)", "#rrggbb(aa)", "rgb(r, g, b)", "rgba(r, g, b, a)" and the CSS colour names.
std::optional<Color> parseColor(std::string_view text);

} // namespace rt::svg
