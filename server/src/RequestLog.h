#pragma once
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

// One line per request: method, address as sent, and the form body when there is one.
// Written before the answer goes out, so a client that has its answer finds the line.
class RequestLog {
public:
    // Throws std::runtime_error when the file cannot be opened.
    explicit RequestLog(const std::optional<std::filesystem::path>& file);

    void write(const std::string& method, const std::string& address, const std::string& body);
    static std::string line(const std::string& method, const std::string& address, const std::string& body);

private:
    std::mutex mutex_;
    std::ofstream out_;
    bool enabled_ = false;
};

} // namespace devserver
