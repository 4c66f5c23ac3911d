#pragma once
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "support/DevServer.h"

namespace servertest {

using nlohmann::json;

inline constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// A verifying TLS client of the API side.
inline std::unique_ptr<httplib::SSLClient> api(const testsupport::DevServer& server,
                                               const std::string& host = "127.0.0.1") {
    auto client = std::make_unique<httplib::SSLClient>(host, server.apiPort());
    client->set_ca_cert_path(testsupport::DevServer::caFile().c_str());
    client->enable_server_certificate_verification(true);
    client->set_connection_timeout(5);
    client->set_read_timeout(10);
    client->set_url_encode(false); // send addresses exactly as written
    return client;
}

inline std::unique_ptr<httplib::Client> web(const testsupport::DevServer& server) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", server.httpPort());
    client->set_connection_timeout(5);
    client->set_read_timeout(10);
    return client;
}

inline std::string authTarget(const std::string& udid = "device-1", const std::string& installed = "",
                              const std::string& key = kKey) {
    return "/index.php?r=getAuth/index&key=" + key + "&install=true&udid=" + udid +
           "&instantiate=true&installed_games=" + installed;
}

// The JSON of a GET on the API side; fails the test on a transport error or a status other than 200.
inline json apiJson(const testsupport::DevServer& server, const std::string& target) {
    auto client = api(server);
    auto res = client->Get(target.c_str());
    if (!res) throw std::runtime_error("no answer to " + target);
    if (res->status != 200) throw std::runtime_error("status " + std::to_string(res->status) + " for " + target);
    return json::parse(res->body);
}

} // namespace servertest
