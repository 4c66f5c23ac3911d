// HTTP in the browser: emscripten's fetch (the browser's own, TLS included). Its callbacks come
// from the browser's event loop between frames; poll() hands their results to the engine.
#include <emscripten/fetch.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>

#include "runtime/core/Event.h"
#include "runtime/io/Http.h"

namespace rt {
namespace {

class FetchTransport;

// Holds what emscripten_fetch() receives only as pointers (the body, the header strings, the
// userData), so it must outlive the fetch.
struct Transfer {
    FetchTransport* owner = nullptr;
    unsigned id = 0;
    size_t maxBytes = 0;
    double timeoutMs = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::string body;
    std::vector<std::string> headerText;
    std::vector<const char*> headers; // name, value, ..., null: what emscripten_fetch reads
    emscripten_fetch_t* fetch = nullptr;
};

class FetchTransport : public HttpTransport {
public:
    ~FetchTransport() override {
        for (auto& [id, t] : transfers_)
            if (t->fetch) emscripten_fetch_close(t->fetch);
    }

    void start(unsigned id, const HttpRequest& r) override {
        auto t = std::make_unique<Transfer>();
        t->owner = this;
        t->id = id;
        t->maxBytes = r.maxBytes;
        t->timeoutMs = r.timeoutMs;
        t->body = r.body;
        for (const auto& [name, value] : r.headers) {
            t->headerText.push_back(name);
            t->headerText.push_back(value);
        }
        // Pointers are taken only once headerText is complete: a later push_back could reallocate
        // the vector and move its strings, leaving earlier c_str() pointers dangling. Two headers
        // give four pointers and the closing null.
        for (const auto& text : t->headerText) t->headers.push_back(text.c_str());
        t->headers.push_back(nullptr);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        // Any method but "POST" goes out as GET. The init call zeroes attr, so copying at most
        // size - 1 characters keeps a terminating null.
        std::strncpy(attr.requestMethod, r.method == "POST" ? "POST" : "GET", sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(r.timeoutMs);
        attr.requestHeaders = t->headers.data();
        if (r.method == "POST") {
            attr.requestData = t->body.data();
            attr.requestDataSize = t->body.size();
        }
        attr.userData = t.get();
        attr.onsuccess = &FetchTransport::finished;
        attr.onerror = &FetchTransport::finished;
        Transfer* raw = t.get();
        // The transfer enters the map before the fetch begins, because finished() looks it up by
        // id. Moving the unique_ptr leaves the object in place, so raw and userData stay valid.
        transfers_[id] = std::move(t);
        raw->fetch = emscripten_fetch(&attr, r.url.c_str());
    }

    void cancel(unsigned id) override {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return;
        if (it->second->fetch) emscripten_fetch_close(it->second->fetch);
        transfers_.erase(it);
    }

    // Move-constructing the returned vector leaves done_ empty, so each result is handed out once.
    std::vector<std::pair<unsigned, HttpResult>> poll() override { return std::move(done_); }

private:
    static void finished(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        FetchTransport* self = t->owner;
        auto it = self->transfers_.find(t->id);
        if (it == self->transfers_.end() || it->second.get() != t) return; // cancelled meanwhile
        // The result is built first, since closing the fetch frees its data; the erase comes last
        // because it destroys t.
        self->done_.emplace_back(t->id, resultOf(*t, fetch));
        emscripten_fetch_close(fetch);
        self->transfers_.erase(it);
    }

    // Descriptions never carry the address: hosts and keys in it are settings.
    static HttpResult resultOf(const Transfer& t, const emscripten_fetch_t* fetch) {
        HttpResult r;
        r.status = fetch->status;
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t.started).count();
        // Size is tested before status: a 404 whose page exceeds maxBytes is reported as too
        // large. Exactly maxBytes passes.
        if (fetch->numBytes > t.maxBytes) {
            r.errorType = ErrorEvent::IO_ERROR;
            r.description = "answer larger than " + std::to_string(t.maxBytes) + " bytes";
        } else if (fetch->status == 0 && t.timeoutMs > 0 && elapsed >= t.timeoutMs) {
            // Status 0 means no HTTP answer, and only the clock marks a timeout: with timeoutMs
            // 5000, a status 0 after 5003 ms lands here, one after 200 ms in the next branch.
            r.errorType = ErrorEvent::IO_ERROR;
            r.description = "timed out after " + std::to_string(static_cast<long>(t.timeoutMs)) + " ms";
        } else if (fetch->status == 0) {
            // The page learns no more: a refused connection, a bad certificate and a missing CORS
            // header look the same from here.
            r.errorType = ErrorEvent::IO_ERROR;
            r.description = "the browser could not fetch it";
        } else if (fetch->status >= 400) {
            r.errorType = ErrorEvent::IO_ERROR;
            r.description = "HTTP status " + std::to_string(fetch->status);
        } else {
            // The explicit length keeps null bytes inside a binary body.
            r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        }
        return r;
    }

    std::map<unsigned, std::unique_ptr<Transfer>> transfers_;
    std::vector<std::pair<unsigned, HttpResult>> done_;
};

} // namespace

// The limits argument is not used: each request brings its own maxBytes and timeoutMs.
std::shared_ptr<HttpTransport> makeNetworkTransport(const HttpLimits&) { return std::make_shared<FetchTransport>(); }

} // namespace rt
