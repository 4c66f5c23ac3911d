#pragma once
#include "runtime/core/Clock.h"

namespace rt {

// Milliseconds since the current runtime started, cut to an integer.
int getTimer();

} // namespace rt
