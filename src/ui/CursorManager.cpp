/*
 * Takes the instance held by the current runtime, so callers there share one drag flag.
 */
#include "ui/CursorManager.h"

#include "runtime/core/Runtime.h"

namespace game {

std::shared_ptr<CursorManager> CursorManager::current() { return rt::Runtime::current().singleton<CursorManager>(); }

} // namespace game
