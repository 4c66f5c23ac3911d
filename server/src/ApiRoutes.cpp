/*
 * Connects the HTTP server to the answers. A request to "/index.php" first has to be admitted by
 * the front; its r parameter then picks a route from a table, the method and required fields are
 * checked, and the route's function builds the JSON from the request and the current switches.
 * Other paths get a plain 404 once admitted.
 */
#include "ApiRoutes.h"

#include <functional>
#include <map>
#include <vector>

namespace devserver {
namespace {

using nlohmann::ordered_json;
using httplib::Request;
using httplib::Response;

struct Route {
    const char* method;
    // Only presence is checked, in this order, so "installed_games=" with no value passes; the
    // first missing field is the one named in the error.
    std::vector<const char*> required; // query or form fields the route needs
    std::function<ordered_json(const Request&, const Switches&)> answer;
};

// An absent parameter and an empty one both come back as an empty string.
std::string param(const Request& req, const char* name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

ordered_json reported() { return {{"success", true}}; }

} // namespace

// The handlers keep references to front, answers and devices, so all three must outlive the
// server's use of them.
void installApiRoutes(httplib::Server& server, Front& front, const Answers& answers, Devices& devices) {
    // Keyed by the value of r; request 7 has its "/" before the first "&", so its route ends in "/".
    auto routes = std::make_shared<std::map<std::string, Route>>();
    (*routes)["getAuth/index"] = {"GET", {"key", "install", "udid", "instantiate", "installed_games"},
        [&](const Request& req, const Switches& s) {
            // The master id is looked up before the key is judged because the refusal carries it
            // too.
            const int masterId = devices.masterIdFor(param(req, "udid"));
            if (s.rejectKey || !isGameKey(param(req, "key"))) return Answers::authRejected(masterId);
            return answers.auth(s, masterId, splitInstalled(param(req, "installed_games")));
        }};
    (*routes)["campaign/viewMoreapps"] = {"GET", {"key", "installed_games"},
        [&](const Request& req, const Switches& s) {
            // The list routes check only the key's form; the rejectKey switch affects getAuth
            // alone.
            if (!isGameKey(param(req, "key"))) return Answers::listRejected();
            return answers.moreGames(s, splitInstalled(param(req, "installed_games")));
        }};
    (*routes)["campaign/view"] = {"GET", {"key", "installed_games"},
        [&](const Request& req, const Switches& s) {
            if (!isGameKey(param(req, "key"))) return Answers::listRejected();
            return answers.campaign(s, splitInstalled(param(req, "installed_games")));
        }};
    // Reports are acknowledged without their values being read or stored.
    auto report = [](const Request&, const Switches&) { return reported(); };
    (*routes)["sendData/moreappsClick"] = {"GET", {"id_campaign", "game_id", "master_id", "device_id"}, report};
    (*routes)["sendData/moreappsImpression"] = {"GET", {"id_campaigns", "master_id", "device_id"}, report};
    (*routes)["sendData/impression"] = {"GET", {"id_campaign", "master_id", "device_id", "game_id"}, report};
    (*routes)["sendData/impression/"] = {"GET", {"id_campaigns", "master_id", "device_id"}, report};
    (*routes)["sendData/click"] = {"POST", {"id_game", "device_id", "creative_id", "master_id"}, report};

    // Holds the table by shared pointer, so it outlives this function and serves both
    // registrations below.
    auto handle = [&front, routes](const Request& req, Response& res) {
        if (!front.admit(req, res)) return;
        // A request without r looks up the empty string, which has no route, and gets the 404.
        auto it = routes->find(param(req, "r"));
        if (it == routes->end()) {
            front.sendJson(req, res, {{"success", false}, {"error", "unknown route"}}, 404);
            return;
        }
        const Route& route = it->second;
        if (req.method != route.method) {
            front.sendJson(req, res, {{"success", false}, {"error", std::string("use ") + route.method}}, 405);
            return;
        }
        for (const char* field : route.required) {
            if (!req.has_param(field)) {
                front.sendJson(req, res, {{"success", false}, {"error", std::string("missing ") + field}}, 400);
                return;
            }
        }
        front.sendJson(req, res, route.answer(req, front.switches()));
    };
    server.Get("/index.php", handle);
    server.Post("/index.php", handle);

    auto unknown = [&front](const Request& req, Response& res) {
        if (front.admit(req, res)) Front::sendText(res, 404, "Not Found");
    };
    // Handlers are tried in the order of registration, so these catch-all patterns must come after
    // "/index.php".
    server.Get(".*", unknown);
    server.Post(".*", unknown);
}

} // namespace devserver
