/*
 * Links the symbol name "IBox" to BoxZone, the concrete clip behind the marker.
 */
#include "tools/IBox.h"

#include "runtime/assets/ClassRegistry.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<BoxZone>("IBox");
}

} // namespace game
