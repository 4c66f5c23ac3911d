/*
 * Makes the box creatable by its linked class name.
 */
#include "tools/TailBox.h"

#include "runtime/assets/ClassRegistry.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<TailBox>("TailBox");
}

} // namespace game
