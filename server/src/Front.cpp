/*
 * Wraps each route's work in two steps: admit before it, which logs, delays and may fail the
 * request, and a send method after it, which may garble the answer. Both steps take their own copy
 * of the switches, so a change made in between affects only the second.
 */
#include "Front.h"

#include <chrono>
#include <thread>

namespace devserver {

std::string addressOf(const httplib::Request& req) {
    return req.target.empty() ? req.path : req.target;
}

void Front::logOnly(const httplib::Request& req) {
    log_.write(req.method, addressOf(req), req.body);
}

bool Front::targeted(const httplib::Request& req, const Switches& s) {
    return s.faultOnly.empty() || addressOf(req).find(s.faultOnly) != std::string::npos;
}

bool Front::admit(const httplib::Request& req, httplib::Response& res) {
    // Logging comes first, so requests that are later failed or outside the fault filter are
    // recorded too.
    logOnly(req);
    const Switches s = switches_.get();
    if (!targeted(req, s)) return true;
    // The sleep comes before the failure roll, so a 503 is delayed as well. No lock is held, since
    // get returned a copy.
    if (s.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(s.delayMs));
    if (faults_.roll(s.failRate)) {
        sendText(res, 503, "Service Unavailable");
        return false;
    }
    return true;
}

void Front::sendJson(const httplib::Request& req, httplib::Response& res, const nlohmann::ordered_json& answer,
                     int status) {
    const Switches s = switches_.get();
    res.status = status;
    if (targeted(req, s) && faults_.roll(s.garbageRate)) {
        res.set_content(Faults::garble(answer, faults_.pick(s.garbageKind), faults_.next()), "application/json");
        return;
    }
    res.set_content(answer.dump(), "application/json");
}

void Front::sendBytes(const httplib::Request& req, httplib::Response& res, const std::string& bytes,
                      const char* contentType) {
    const Switches s = switches_.get();
    if (targeted(req, s) && faults_.roll(s.garbageRate)) {
        // The kind is picked once and reused, so that the content type agrees with the body; each
        // kind but NotJson cuts the bytes in half.
        GarbageKind kind = faults_.pick(s.garbageKind);
        res.set_content(Faults::garbleBytes(bytes, kind), kind == GarbageKind::NotJson ? "text/html" : contentType);
        return;
    }
    res.set_content(bytes, contentType);
}

void Front::sendText(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text, "text/plain");
}

} // namespace devserver
