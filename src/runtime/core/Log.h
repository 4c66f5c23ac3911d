#pragma once
#include <functional>
#include <string>

namespace rt {

// The debug log: never shown to the player. Goes to the current runtime's sink (a log file, a
// test's record) when it has one; else to standard error, only when asked for.
void trace(const std::string& text);
// A warning or an error: into the debug log like any line, and on standard error in every case.
void warn(const std::string& text);
// Whether debug lines without a sink reach standard error (--verbose); off by default.
void setVerboseStandardError(bool on);
// A debug line on standard error when that is asked for: what trace() does without a sink.
void traceToStandardError(const std::string& text);

using TraceSink = std::function<void(const std::string&)>;

} // namespace rt
