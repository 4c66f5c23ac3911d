#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// The development server, started for a test on free loopback ports and stopped with it.
// Construction throws std::runtime_error with a clear message when the binary is missing or the
// server does not come up; the destructor stops the process and reaps it.
class DevServer {
public:
    explicit DevServer(std::vector<std::string> extraArgs = {}, const std::filesystem::path& binary = builtBinary());
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    int apiPort() const { return apiPort_; }
    int httpPort() const { return httpPort_; }
    std::string apiHost() const;     // "127.0.0.1:PORT", HTTPS
    std::string imageHost() const;   // "127.0.0.1:PORT", plain HTTP
    std::string privacyHost() const { return imageHost(); }
    static std::filesystem::path caFile();
    static std::filesystem::path builtBinary();

    // The request log, one request a line: "METHOD ADDRESS" and " BODY" for a form post.
    std::vector<std::string> logLines() const;
    // Lines that contain needle, waiting up to timeout for at least count of them.
    std::vector<std::string> waitForLog(const std::string& needle, size_t count = 1,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    void clearLog() const;

    // Flips run-time switches, e.g. {{"banner-version", "1"}, {"consent", "false"}}. Throws with the
    // server's message when a switch or value is refused.
    void control(const std::map<std::string, std::string>& switches) const;
    void control(const std::string& name, const std::string& value) const { control({{name, value}}); }

private:
    void stop();

    pid_t pid_ = -1;
    int stdinFd_ = -1; // the server stops when this closes, even if the test dies
    int stdoutFd_ = -1;
    int apiPort_ = 0;
    int httpPort_ = 0;
    std::filesystem::path workDir_;
    std::filesystem::path logFile_;
};

} // namespace testsupport
