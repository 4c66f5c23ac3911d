/*
 * Defaults for objects without named properties: reads give nothing, writes are refused.
 */
#include "runtime/core/Object.h"

namespace rt {

std::optional<double> Object::getProperty(std::string_view) const { return std::nullopt; }
bool Object::setProperty(std::string_view, double) { return false; }

} // namespace rt
