#include "tools/IBox.h"

#include "runtime/assets/ClassRegistry.h"

namespace game {

} // namespace game
