#pragma once
#include <optional>
#include <string_view>

#include "runtime/render/detail/SvgModel.h"

namespace rt::svg {

// "#rgb", "#rrggbb", "rgb(r, g, b)" (numbers or percentages) and the CSS colour names.
std::optional<Color> parseColor(std::string_view text);

} // namespace rt::svg
