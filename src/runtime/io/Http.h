#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.h"

namespace rt {

class Runtime;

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

// RFC 3986: unreserved characters (A-Z a-z 0-9 - . _ ~) stay, every other byte is %XX (space
// is %20). percentDecode also reads '+' as a space, as form bodies may carry it.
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

    bool busy() const { return transfer_ != 0; }

private:
    // The engine's answers.
    void finish(int status, std::string body);
    void fail(const std::string& type, const std::string& description);

    std::string data_;
    int status_ = 0;
    unsigned transfer_ = 0;
    friend class HttpEngine;
};

// What a transport is asked to fetch, ready to send.
struct HttpRequest {
    std::string url;    // with the query for GET
    std::string method; // "GET" or "POST"
    std::string body;   // form body for POST
    std::map<std::string, std::string> headers;
    size_t maxBytes = 0;
    double timeoutMs = 0;
};

// The outcome of a transfer: status and body, or an error type ("ioError"/"securityError").
struct HttpResult {
    int status = 0;
    std::string body;
    std::string errorType; // empty on success
    std::string description;
};

// Moves requests over the network (libcurl) or pretends to (tests). start() never completes
// synchronously; results come out of poll(), called in the tick's delivery step.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual void start(unsigned id, const HttpRequest& request) = 0;
    virtual void cancel(unsigned id) = 0;
    virtual std::vector<std::pair<unsigned, HttpResult>> poll() = 0;
};

struct HttpLimits {
    double timeoutMs = 15000;
    size_t maxTextBytes = 2u << 20;   // 2 MiB
    size_t maxBinaryBytes = 8u << 20; // 8 MiB
    long maxRedirects = 5;
    std::string caFile; // an extra CA bundle for a development server; verification stays on
};

// The runtime's HTTP engine: owns the transport, keeps loaders in flight alive and delivers their
// results from a TickPhase::Deliver hook. No threads visible to the game, nothing blocks.
class HttpEngine {
public:
    explicit HttpEngine(Runtime& runtime);
    ~HttpEngine();
    static HttpEngine& current();

    HttpLimits& limits() { return limits_; }
    // Switched off, no request leaves: every load ends in ioError at the next delivery.
    void setNetworkOn(bool on) { networkOn_ = on; }
    bool networkOn() const { return networkOn_; }
    // Replaces the transport (requests in flight on the old one are failed with ioError).
    void setTransport(std::shared_ptr<HttpTransport> transport);
    HttpTransport& transport();

    unsigned start(const std::shared_ptr<URLLoader>& loader, const URLRequest& request);
    void cancel(unsigned id);
    size_t inFlight() const { return loaders_.size(); }
    void deliver();

private:
    Runtime& runtime_;
    HttpLimits limits_;
    std::shared_ptr<HttpTransport> transport_;
    std::map<unsigned, std::shared_ptr<URLLoader>> loaders_;
    std::vector<unsigned> refused_; // loads made while the network was off
    unsigned nextId_ = 1;
    bool networkOn_ = true;
};

// Whether the current runtime may use the network (true without a runtime).
bool networkOn();

// The platform's transport (libcurl on the desktop, the browser's fetch on the web); reads `limits`
// (owned by the engine) at each start.
std::shared_ptr<HttpTransport> makeNetworkTransport(const HttpLimits& limits);

// A scripted transport for unit tests: answers by exact URL (with query), else by the longest
// matching prefix, else ioError. Answers arrive at the next delivery step; a held URL answers
// only after releaseHeld(), or times out with ioError on the runtime's clock. Every request is
// recorded.
class FakeHttpTransport : public HttpTransport {
public:
    static std::shared_ptr<FakeHttpTransport> install(); // into the current runtime

    void answer(const std::string& urlOrPrefix, int status, std::string body);
    void fail(const std::string& urlOrPrefix, std::string errorType, std::string description);
    void hold(const std::string& urlOrPrefix);
    void releaseHeld(); // held requests look up their answer again at the next delivery

    const std::vector<HttpRequest>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

    void start(unsigned id, const HttpRequest& request) override;
    void cancel(unsigned id) override;
    std::vector<std::pair<unsigned, HttpResult>> poll() override;

private:
    struct Script {
        HttpResult result;
        bool hold = false;
    };
    struct Pending {
        HttpRequest request;
        double startedAt;
    };
    const Script* find(const std::string& url) const;
    std::map<std::string, Script> scripts_;
    std::vector<HttpRequest> requests_;
    std::vector<std::pair<unsigned, Pending>> pending_;
    std::function<double()> now_; // held requests time out on the runtime's clock
};

} // namespace rt
