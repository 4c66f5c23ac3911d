/*
 * Builds the options from defaults and then from the arguments, left to right, so a repeated
 * option keeps its last value. Names not handled here are passed to isSwitch and applySwitch,
 * which gives the command line the same names and checks as the running server's switches. Errors
 * leave as UsageError.
 */
#include "Options.h"

#include <charconv>
#include <vector>

namespace devserver {
namespace {

int parsePort(const std::string& flag, const std::string& text) {
    int port = -1;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // from_chars stops at the first character that does not fit, so the end pointer must be
    // checked: "80a" parses as 80 but leaves "a" over. Empty text and numbers too big for int are
    // reported through ec.
    if (ec != std::errc() || ptr != text.data() + text.size() || port < 0 || port > 65535)
        throw UsageError(flag + ": expected a port from 0 to 65535, got \"" + text + "\"");
    return port;
}

} // namespace

std::string usage() {
    return "usage: puppysalon-devserver [--api-port N] [--http-port N] [--data DIR] [--cert FILE] [--key FILE]\n"
           "         [--log FILE] [--fail RATE] [--delay MS] [--garbage RATE] [--garbage-kind KIND]\n"
           "         [--banner-version 1|2] [--banner-align -1|0|1] [--consent true|false|no-ans|no-texts|no-okay|no-link]\n"
           "         [--games N] [--reject-key true|false] [--seed N] [--watch-stdin]\n"
           "Ports 0 (the default) pick free ones; the first line of output is \"api=PORT http=PORT\".\n";
}

Options parseOptions(int argc, const char* const argv[]) {
    Options o;
    o.dataDir = DEVSERVER_DATA_DIR;
    o.certFile = std::filesystem::path(DEVSERVER_CERT_DIR) / "server.pem";
    o.keyFile = std::filesystem::path(DEVSERVER_CERT_DIR) / "server.key";

    // Skips the program name, which requires argc to be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--watch-stdin") {
            o.watchStdin = true;
            continue;
        }
        // The empty message tells main to print the usage text without an error line.
        if (flag == "--help" || flag == "-h") throw UsageError("");
        if (flag.rfind("--", 0) != 0) throw UsageError("unexpected argument \"" + flag + "\"");
        if (i + 1 >= args.size()) throw UsageError(flag + ": missing value");
        // The next argument is taken as the value even if it starts with a dash, which lets
        // "--banner-align -1" work.
        const std::string& value = args[++i];
        const std::string name = flag.substr(2);
        if (name == "api-port") o.apiPort = parsePort(flag, value);
        else if (name == "http-port") o.httpPort = parsePort(flag, value);
        else if (name == "data") o.dataDir = value;
        else if (name == "cert") o.certFile = value;
        else if (name == "key") o.keyFile = value;
        else if (name == "log") o.logFile = value;
        else if (name == "seed") {
            unsigned seed = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (ec != std::errc() || ptr != value.data() + value.size()) throw UsageError("--seed: expected a number");
            o.seed = seed;
        } else if (isSwitch(name)) {
            std::string error = applySwitch(o.switches, name, value);
            // Messages from applySwitch start with the switch name, so the prefix turns "fail:
            // expected ..." into "--fail: expected ...".
            if (!error.empty()) throw UsageError("--" + error);
        } else {
            throw UsageError("unknown option \"" + flag + "\"");
        }
    }
    return o;
}

} // namespace devserver
