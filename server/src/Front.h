#pragma once
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Faults.h"
#include "RequestLog.h"
#include "Switches.h"

namespace devserver {

// What every served request goes through: the request log, the delay and failure faults, and the
// garbage fault on the way out.
class Front {
public:
    Front(SwitchBoard& switches, Faults& faults, RequestLog& log) : switches_(switches), faults_(faults), log_(log) {}

    // Logs the request and applies the delay. Returns false when the failure fault has answered it.
    bool admit(const httplib::Request& req, httplib::Response& res);
    void logOnly(const httplib::Request& req);

    void sendJson(const httplib::Request& req, httplib::Response& res, const nlohmann::ordered_json& answer,
                  int status = 200);
    void sendBytes(const httplib::Request& req, httplib::Response& res, const std::string& bytes,
                   const char* contentType);
    static void sendText(httplib::Response& res, int status, const std::string& text);

    Switches switches() const { return switches_.get(); }

private:
    static bool targeted(const httplib::Request& req, const Switches& s);

    SwitchBoard& switches_;
    Faults& faults_;
    RequestLog& log_;
};

// The address as the client wrote it: path and query.
std::string addressOf(const httplib::Request& req);

} // namespace devserver
