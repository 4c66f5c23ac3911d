/*
 * Looks up the sink afresh for every line through the calling thread's current runtime, so a
 * thread without a runtime falls back to standard error.
 */
#include "runtime/core/Log.h"

#include <atomic>
#include <iostream>

#include "runtime/core/Runtime.h"

namespace rt {
namespace {

// One flag for the whole process, atomic because threads may set and read it at once.
std::atomic<bool> g_verbose{false};

const TraceSink* currentSink() {
    Runtime* runtime = Runtime::currentOrNull();
    if (!runtime || !runtime->traceSink()) return nullptr;
    return &runtime->traceSink();
}

} // namespace

void setVerboseStandardError(bool on) { g_verbose = on; }

void traceToStandardError(const std::string& text) {
    if (g_verbose) std::cerr << text << '\n';
}

void trace(const std::string& text) {
    if (const TraceSink* sink = currentSink())
        (*sink)(text);
    else
        traceToStandardError(text);
}

void warn(const std::string& text) {
    if (const TraceSink* sink = currentSink()) (*sink)(text);
    std::cerr << text << '\n';
}

} // namespace rt
