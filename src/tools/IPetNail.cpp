/*
 * Links the symbol name "IPetNail" to PetNail, the concrete clip behind the marker.
 */
#include "tools/IPetNail.h"

#include "runtime/assets/ClassRegistry.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<PetNail>("IPetNail");
}

} // namespace game
