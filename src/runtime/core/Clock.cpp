/*
 * Reads time through whichever runtime is current at each call.
 */
#include "runtime/core/Clock.h"

#include "runtime/core/Runtime.h"

namespace rt {

int getTimer() {
    Runtime* runtime = Runtime::currentOrNull();
    // The cast drops the fraction: 16.9 gives 16.
    return runtime ? static_cast<int>(runtime->now()) : 0;
}

} // namespace rt
