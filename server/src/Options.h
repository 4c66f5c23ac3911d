#pragma once
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "Switches.h"

namespace devserver {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    int apiPort = 0; // 0: any free port
    int httpPort = 0;
    std::filesystem::path dataDir;
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
    std::optional<std::filesystem::path> logFile;
    std::optional<unsigned> seed; // of the fault dice; random when absent
    bool watchStdin = false;      // stop when standard input closes (the launcher died)
    Switches switches;
};

// Throws UsageError with a message naming the bad argument.
Options parseOptions(int argc, const char* const argv[]);
std::string usage();

} // namespace devserver
