#include "tools/IPetNail.h"

#include "runtime/assets/ClassRegistry.h"

namespace game {

} // namespace game
