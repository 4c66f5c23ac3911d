#include "tools/TailBox.h"

#include "runtime/assets/ClassRegistry.h"

namespace game {

} // namespace game
