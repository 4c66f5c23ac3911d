// The real HTTP transport: libcurl's multi interface, driven only from poll(), so transfers move
// on between frames without a thread of their own and never block a frame.
#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>

#include "runtime/core/Event.h"
#include "runtime/io/Http.h"

namespace rt {
namespace {

// Turns HTTP requests into libcurl transfers and their outcomes into results. start() fills a
// Transfer, which owns the easy handle, the header list and both bodies, and adds it to the shared
// multi handle. poll() moves the transfers on, converts the finished ones with resultOf() and
// drops them; cancel() drops one without a result. The easy handle's private pointer leads from a
// libcurl message back to its Transfer. An easy handle has to leave the multi handle before its
// Transfer is destroyed.
struct Transfer {
    unsigned id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::string postBody;
    size_t maxBytes = 0;
    double timeoutMs = 0;
    bool tooLarge = false;
    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

// The maximum-size option only helps when the server announces a length: count here as well.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // With maxBytes = 10 and 8 bytes held, a chunk of 2 still fits, while a chunk of 3 makes 11
    // and ends the transfer. The flag tells resultOf() why the write failed.
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0; // aborts the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

// Picks the failures reported as SECURITY_ERROR instead of IO_ERROR: TLS and certificate trouble,
// and an address or redirect whose scheme is not among the permitted ones.
bool isSecurityFailure(CURLcode code) {
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return true;
    default:
        return false;
    }
}

// Nothing here locks, so start(), cancel() and poll() must not run at the same time on one
// transport.
class CurlTransport : public HttpTransport {
public:
    explicit CurlTransport(const HttpLimits& limits) : limits_(limits) {
        // libcurl's global set-up belongs to the process, so several transports share this one
        // call.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
    }
    ~CurlTransport() override {
        // Clearing the map cleans up the easy handles, so they are detached first; the multi
        // handle goes last.
        for (auto& [id, t] : transfers_) curl_multi_remove_handle(multi_, t->easy);
        transfers_.clear();
        curl_multi_cleanup(multi_);
    }

    void start(unsigned id, const HttpRequest& r) override {
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->maxBytes = r.maxBytes;
        t->timeoutMs = r.timeoutMs;
        t->easy = curl_easy_init();
        if (!t->easy) { // out of handles: the request fails on the next poll instead of waiting forever
            failed_.emplace_back(id, HttpResult{});
            failed_.back().second.errorType = ErrorEvent::IO_ERROR;
            failed_.back().second.description = "cannot start the request";
            return;
        }
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        // Keeps libcurl from using signals for its timeouts, which does not go together with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Both settings are needed: the first covers the address asked for, the second the places
        // a redirect leads to.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits_.maxRedirects);
        // The cast cuts off fractions, so 1500.7 becomes 1500 ms. This limit spans the whole
        // transfer, redirects included.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutMs));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.timeoutMs));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Without a file of its own, libcurl keeps its default certificate store.
        if (!limits_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, limits_.caFile.c_str());
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onData);
        // The raw pointer stays good when the unique_ptr moves into the map below, as the Transfer
        // itself does not move.
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        if (r.method == "POST") {
            // CURLOPT_POSTFIELDS does not copy, so the Transfer keeps the body for as long as
            // libcurl reads it.
            t->postBody = r.body;
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.c_str());
            // With the size given, libcurl does not look for a terminating zero, so the body may
            // hold zero bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
        }
        for (const auto& [name, value] : r.headers)
            t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
        // libcurl keeps only the pointer to the list; the Transfer frees it at its end.
        if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_multi_add_handle(multi_, e);
        transfers_[id] = std::move(t);
    }

    void cancel(unsigned id) override {
        auto it = transfers_.find(id);
        // An id that is unknown or already reported by poll() is ignored.
        if (it == transfers_.end()) return;
        curl_multi_remove_handle(multi_, it->second->easy);
        transfers_.erase(it);
    }

    std::vector<std::pair<unsigned, HttpResult>> poll() override {
        // Requests that failed in start() are reported first and only once, even when no transfer
        // is under way.
        std::vector<std::pair<unsigned, HttpResult>> done = std::move(failed_);
        failed_.clear();
        if (transfers_.empty()) return done;
        int running = 0;
        // Does what can be done without waiting and calls onData on this thread.
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            if (!t) continue;
            // The result is built first: msg is no longer valid once the handle is removed, and
            // the erase destroys t.
            done.emplace_back(t->id, resultOf(*t, msg->data.result));
            curl_multi_remove_handle(multi_, t->easy);
            transfers_.erase(t->id);
        }
        return done;
    }

private:
    // Descriptions never carry the address: hosts and keys in it are settings.
    static HttpResult resultOf(Transfer& t, CURLcode code) {
        HttpResult r;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        // Checked before the other codes, because the abort in onData arrives as a plain write
        // error whose text would hide the reason.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.errorType = ErrorEvent::IO_ERROR;
            r.description = "answer larger than " + std::to_string(t.maxBytes) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r.errorType = ErrorEvent::IO_ERROR;
            r.description = "timed out after " + std::to_string(static_cast<long>(t.timeoutMs)) + " ms";
        } else if (isSecurityFailure(code)) {
            r.errorType = ErrorEvent::SECURITY_ERROR;
            r.description = curl_easy_strerror(code);
        } else if (code != CURLE_OK) {
            r.errorType = ErrorEvent::IO_ERROR;
            r.description = curl_easy_strerror(code);
        } else if (status >= 400) {
            // To libcurl a 404 is a completed transfer with CURLE_OK, so the status decides here.
            // The answer's body is not passed on.
            r.errorType = ErrorEvent::IO_ERROR;
            r.description = "HTTP status " + std::to_string(status);
        } else {
            // Moved, not copied, as poll() drops the transfer right afterwards.
            r.body = std::move(t.body);
        }
        return r;
    }

    const HttpLimits& limits_; // the engine's, which owns this transport
    CURLM* multi_;
    std::vector<std::pair<unsigned, HttpResult>> failed_; // requests that never started
    std::map<unsigned, std::unique_ptr<Transfer>> transfers_;
};

} // namespace

// The transport keeps a reference to the limits, so they must outlive it.
std::shared_ptr<HttpTransport> makeNetworkTransport(const HttpLimits& limits) {
    return std::make_shared<CurlTransport>(limits);
}

} // namespace rt
