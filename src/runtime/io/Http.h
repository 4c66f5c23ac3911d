#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.h"

namespace rt {

// Form fields, encoded as application/x-www-form-urlencoded (percent-encoding of every value).
class URLVariables {
public:
    URLVariables() = default;
    explicit URLVariables(const std::string& encoded); // decodes "a=1&b=x%20y"
    void set(const std::string& name, const std::string& value);
    std::string get(const std::string& name) const;
    bool has(const std::string& name) const;
    std::string toString() const; // in insertion order
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

std::string percentEncode(const std::string& value);
std::string percentDecode(const std::string& value);

struct URLRequest {
    std::string url;
    std::string method = "GET"; // "GET" or "POST"
    URLVariables data;          // query for GET, body for POST
    std::map<std::string, std::string> headers;
    URLRequest() = default;
    URLRequest(std::string u) : url(std::move(u)) {}
};

// Loads text or bytes; dispatches "complete", or "ioError"/"securityError" with a description.
// Non-blocking: the transfer runs in the runtime's HTTP engine, polled by the tick. A loader in
// flight is kept alive by the runtime.
class URLLoader : public EventDispatcher {
public:
    enum class DataFormat { Text, Binary };
    void load(const URLRequest& request);
    void close();
    DataFormat dataFormat = DataFormat::Text;
    const std::string& data() const { return data_; } // text, or raw bytes in Binary format
    int status() const { return status_; }

    // Used by the HTTP engine.
    void finish(int status, std::string body);
    void fail(const std::string& type, const std::string& description);

private:
    std::string data_;
    int status_ = 0;
    unsigned transfer_ = 0;
};

} // namespace rt
