/*
 * Carries form-encoded requests from a URLLoader through the runtime's HttpEngine to a transport
 * and brings the answers back as events. load() registers the loader under a new id and starts the
 * transfer; deliver(), run as a tick hook, polls the transport and calls finish() or fail(). That
 * id ties the parts together: the engine's map keeps the loader alive, and an answer counts only
 * while the loader's transfer_ still equals it. The fake transport plugs into the same path with
 * scripted answers.
 */
#include "runtime/io/Http.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "runtime/core/Error.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/io/FileStream.h"

namespace rt {

// ---- encoding -------------------------------------------------------------------------------

std::string percentEncode(const std::string& value) {
    // Works on bytes, so each byte of a multi-byte character is escaped by itself: C3 A9 becomes
    // %C3%A9. The unsigned char matters, as a negative value would break both isalnum() and the
    // index into hex.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string percentDecode(const std::string& value) {
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '+') {
            // Decoded output is not scanned again, so "%2B" gives a real plus sign while a bare
            // '+' gives a space.
            out += ' ';
        } else if (c == '%' && i + 2 < value.size() &&
                   hexValue(value[i + 1]) >= 0 && hexValue(value[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2]));
            i += 2;
        } else {
            out += c; // a stray '%' stays as it is
        }
    }
    return out;
}

URLVariables::URLVariables(const std::string& encoded) {
    size_t start = 0;
    // Splits first and decodes afterwards, so an escaped %26 or %3D inside a value does not act as
    // a separator. Only the first '=' of a pair counts: "k=a=b" sets k to "a=b". Empty pairs, as
    // in "a=1&&b=2", are skipped.
    while (start <= encoded.size()) {
        size_t amp = encoded.find('&', start);
        std::string pair = encoded.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            if (eq == std::string::npos) set(percentDecode(pair), "");
            else set(percentDecode(pair.substr(0, eq)), percentDecode(pair.substr(eq + 1)));
        }
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
}

void URLVariables::set(const std::string& name, const std::string& value) {
    // Names stay unique: a repeated name keeps its first place and takes the latest value.
    for (auto& f : fields_)
        if (f.first == name) {
            f.second = value;
            return;
        }
    fields_.emplace_back(name, value);
}

std::string URLVariables::get(const std::string& name) const {
    for (const auto& f : fields_)
        if (f.first == name) return f.second;
    // A missing name and an empty value look the same here; has() tells them apart.
    return {};
}

bool URLVariables::has(const std::string& name) const {
    return std::any_of(fields_.begin(), fields_.end(), [&](const auto& f) { return f.first == name; });
}

std::string URLVariables::toString() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        if (!out.empty()) out += '&';
        out += percentEncode(name) + "=" + percentEncode(value);
    }
    return out;
}

// ---- loader ---------------------------------------------------------------------------------

void URLLoader::load(const URLRequest& request) {
    // The engine stores a shared_ptr to the loader for the length of the transfer, so one must
    // already own it.
    auto self = selfAs<URLLoader>();
    if (!self) throw Error("URLLoader must be held by a shared_ptr");
    // Drops the previous transfer, so its answer can no longer arrive in the middle of the new
    // load.
    close();
    data_.clear();
    status_ = 0;
    transfer_ = HttpEngine::current().start(self, request);
}

void URLLoader::close() {
    if (!transfer_) return;
    // transfer_ is cleared before the call because cancel() gives up the engine's reference to
    // this loader; no member is touched afterwards.
    unsigned id = transfer_;
    transfer_ = 0;
    if (Runtime::currentOrNull()) HttpEngine::current().cancel(id);
}

void URLLoader::finish(int status, std::string body) {
    // All state is set before the event goes out, so a listener sees busy() as false and may call
    // load() again from its handler.
    transfer_ = 0;
    status_ = status;
    data_ = std::move(body);
    dispatchEvent(Event(Event::COMPLETE));
}

void URLLoader::fail(const std::string& type, const std::string& description) {
    // status_ and data_ keep the 0 and the empty string that load() gave them, even when the
    // failure was an HTTP status such as 404.
    transfer_ = 0;
    dispatchEvent(ErrorEvent(type, description));
}

// ---- engine ---------------------------------------------------------------------------------

HttpEngine::HttpEngine(Runtime& runtime) : runtime_(runtime) {
    // The hook captures this, which is why the destructor has to remove it.
    runtime_.setTickHook(TickPhase::Deliver, "rt.http", [this] { deliver(); });
}

HttpEngine::~HttpEngine() { runtime_.removeTickHook(TickPhase::Deliver, "rt.http"); }

HttpEngine& HttpEngine::current() {
    Runtime& runtime = Runtime::current();
    return *runtime.singleton<HttpEngine>([&runtime] { return std::make_shared<HttpEngine>(runtime); });
}

bool networkOn() {
    return !Runtime::currentOrNull() || HttpEngine::current().networkOn();
}

void HttpEngine::setTransport(std::shared_ptr<HttpTransport> transport) {
    // The map is emptied and the new transport is in place before a loader hears of the failure. A
    // listener that loads again thus starts on the new transport and does not change the map being
    // walked.
    auto orphans = std::move(loaders_);
    loaders_.clear();
    transport_ = std::move(transport);
    for (auto& [id, loader] : orphans) loader->fail(ErrorEvent::IO_ERROR, "transport replaced");
}

HttpTransport& HttpEngine::transport() {
    if (!transport_) transport_ = makeNetworkTransport(limits_);
    return *transport_;
}

unsigned HttpEngine::start(const std::shared_ptr<URLLoader>& loader, const URLRequest& request) {
    HttpRequest r;
    r.url = request.url;
    // The comparison is exact: anything but "POST", even "post", goes out as GET.
    r.method = request.method == "POST" ? "POST" : "GET";
    r.headers = request.headers;
    std::string encoded = request.data.toString();
    if (r.method == "POST") {
        r.body = encoded;
        if (!r.headers.count("Content-Type")) r.headers["Content-Type"] = "application/x-www-form-urlencoded";
    } else if (!encoded.empty()) {
        // Appends to a query the address already has: "/a?x=1" with y=2 becomes "/a?x=1&y=2".
        r.url += (r.url.find('?') == std::string::npos ? "?" : "&") + encoded;
    }
    r.maxBytes = loader->dataFormat == URLLoader::DataFormat::Binary ? limits_.maxBinaryBytes : limits_.maxTextBytes;
    r.timeoutMs = limits_.timeoutMs;
    // Ids start at 1, since 0 in transfer_ means that no transfer is running.
    unsigned id = nextId_++;
    loaders_[id] = loader;
    if (!networkOn_) {
        // Not failed on the spot: load() stores the id only after this call returns, and its
        // caller expects the event later. deliver() reports it at the next tick.
        refused_.push_back(id);
        return id;
    }
    transport().start(id, r);
    return id;
}

void HttpEngine::cancel(unsigned id) {
    // A refused id was never given to the transport, so there is nothing to cancel there.
    if (auto r = std::find(refused_.begin(), refused_.end(), id); r != refused_.end()) {
        refused_.erase(r);
        loaders_.erase(id);
        return;
    }
    // Uses transport_ and not transport(), so that a cancel does not create one.
    if (loaders_.erase(id) && transport_) transport_->cancel(id);
}

void HttpEngine::deliver() {
    // Takes the whole list first: a load made from a handler while the network is off waits for
    // the next delivery and cannot keep this loop going forever.
    for (unsigned id : std::exchange(refused_, {})) {
        auto it = loaders_.find(id);
        if (it == loaders_.end()) continue;
        auto loader = it->second;
        loaders_.erase(it);
        if (loader->transfer_ == id) loader->fail(ErrorEvent::IO_ERROR, "the network is switched off");
    }
    if (!transport_ || loaders_.empty()) return;
    for (auto& [id, result] : transport_->poll()) {
        auto it = loaders_.find(id);
        if (it == loaders_.end()) continue; // closed meanwhile
        auto loader = it->second;           // alive for the dispatch
        loaders_.erase(it);
        // The loader may have been closed or reused since; only the transfer it is waiting for may
        // report to it.
        if (loader->transfer_ != id) continue;
        if (!result.errorType.empty()) {
            loader->fail(result.errorType, result.description);
        } else if (loader->dataFormat == URLLoader::DataFormat::Text && !isValidUtf8(result.body)) {
            loader->fail(ErrorEvent::IO_ERROR, "answer is not text");
        } else {
            loader->finish(result.status, std::move(result.body));
        }
    }
}

// ---- fake transport -------------------------------------------------------------------------

std::shared_ptr<FakeHttpTransport> FakeHttpTransport::install() {
    Runtime& runtime = Runtime::current();
    auto fake = std::make_shared<FakeHttpTransport>();
    fake->now_ = [&runtime] { return runtime.now(); };
    HttpEngine::current().setTransport(fake);
    return fake;
}

void FakeHttpTransport::answer(const std::string& url, int status, std::string body) {
    Script s;
    s.result.status = status;
    s.result.body = std::move(body);
    // With an error type set, the engine calls fail(), so the listener gets ioError and the body
    // is not passed on.
    if (status >= 400) {
        s.result.errorType = ErrorEvent::IO_ERROR;
        s.result.description = "HTTP status " + std::to_string(status);
    }
    scripts_[url] = std::move(s);
}

void FakeHttpTransport::fail(const std::string& url, std::string errorType, std::string description) {
    Script s;
    s.result.errorType = std::move(errorType);
    s.result.description = std::move(description);
    scripts_[url] = std::move(s);
}

// Keeps an answer scripted earlier, whereas answer() or fail() afterwards replaces the whole
// script and so ends the hold.
void FakeHttpTransport::hold(const std::string& url) { scripts_[url].hold = true; }

void FakeHttpTransport::releaseHeld() {
    for (auto& [url, s] : scripts_) s.hold = false;
}

const FakeHttpTransport::Script* FakeHttpTransport::find(const std::string& url) const {
    auto exact = scripts_.find(url);
    if (exact != scripts_.end()) return &exact->second;
    const Script* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, s] : scripts_)
        if (url.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= bestLength) {
            best = &s;
            bestLength = prefix.size();
        }
    return best;
}

void FakeHttpTransport::start(unsigned id, const HttpRequest& request) {
    requests_.push_back(request);
    // Without install() there is no clock: time stays 0 and a held request does not time out.
    pending_.push_back({id, {request, now_ ? now_() : 0}});
}

void FakeHttpTransport::cancel(unsigned id) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [id](const auto& p) { return p.first == id; }),
                   pending_.end());
}

std::vector<std::pair<unsigned, HttpResult>> FakeHttpTransport::poll() {
    std::vector<std::pair<unsigned, HttpResult>> done;
    std::vector<std::pair<unsigned, Pending>> still;
    double now = now_ ? now_() : 0;
    for (auto& [id, p] : pending_) {
        const Script* s = find(p.request.url);
        if (s && s->hold) {
            // Started at 1000 with a limit of 15000, a held request fails from 16000 on. A limit
            // of 0 means it waits without end.
            if (p.request.timeoutMs > 0 && now - p.startedAt >= p.request.timeoutMs) {
                done.push_back({id, {0, {}, ErrorEvent::IO_ERROR, "timed out"}});
            } else {
                still.push_back({id, std::move(p)});
            }
            continue;
        }
        HttpResult r;
        if (!s) {
            r.errorType = ErrorEvent::IO_ERROR;
            r.description = "could not connect";
        } else {
            // A copy, as one script may answer many requests.
            r = s->result;
            // A maxBytes of 0 sets no limit, and a body of exactly maxBytes still passes.
            if (r.errorType.empty() && p.request.maxBytes && r.body.size() > p.request.maxBytes) {
                r = {0, {}, ErrorEvent::IO_ERROR, "answer larger than " + std::to_string(p.request.maxBytes) + " bytes"};
            }
        }
        done.push_back({id, std::move(r)});
    }
    // Held requests stay in the order they were started.
    pending_ = std::move(still);
    return done;
}

} // namespace rt
