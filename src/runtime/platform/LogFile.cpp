/*
 * Opens the file for appending and moves the runtime's trace output to it; the sink's shared
 * pointer keeps the stream open.
 */
#include "runtime/platform/LogFile.h"

#include <fstream>
#include <memory>

#include "runtime/core/Runtime.h"

namespace rt {

bool openLogFile(Runtime& runtime, const std::string& path) {
    auto out = std::make_shared<std::ofstream>(path, std::ios::app);
    if (!*out) return false;
    runtime.setTraceSink([out](const std::string& line) {
        *out << line << '\n';
        out->flush();
    });
    return true;
}

} // namespace rt
