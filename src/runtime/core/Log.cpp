/*
 * Sends debug text to the current runtime's sink, or to standard error when there is no runtime or
 * no sink is set.
 */
#include "runtime/core/Log.h"

#include <iostream>

#include "runtime/core/Runtime.h"

namespace rt {

void trace(const std::string& text) {
    if (Runtime* runtime = Runtime::currentOrNull()) {
        if (const TraceSink& sink = runtime->traceSink()) {
            sink(text);
            return;
        }
    }
    std::cerr << text << '\n';
}

} // namespace rt
