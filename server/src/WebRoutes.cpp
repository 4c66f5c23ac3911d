/*
 * Registers the handlers of the plain-HTTP server. Ordinary routes call admit first and stop if it
 * has already answered, then reply through Front; the control routes work on the switches
 * directly. The handlers keep references to the front, switches, catalogue and answers, which must
 * therefore outlive the server.
 */
#include "WebRoutes.h"

namespace devserver {

using httplib::Request;
using httplib::Response;

void installWebRoutes(httplib::Server& server, Front& front, SwitchBoard& switches, const Catalogue& catalogue,
                      const Answers& answers, const std::string& webBase) {
    // The pattern matches a single path segment, so a further slash sends the request to the
    // catch-all route.
    server.Get(R"(/images/uploads/([^/]+))", [&](const Request& req, Response& res) {
        if (!front.admit(req, res)) return;
        auto bytes = catalogue.image(req.matches[1]);
        if (!bytes) {
            Front::sendText(res, 404, "Not Found");
            return;
        }
        front.sendBytes(req, res, *bytes, "image/png");
    });

    server.Get("/privacy.mobile.html", [&](const Request& req, Response& res) {
        if (!front.admit(req, res)) return;
        front.sendBytes(req, res, catalogue.policyPage(), "text/html; charset=utf-8");
    });

    const std::string learnMore = webBase + "privacy.learn-more.php";
    // learnMore is captured by value because it is a local that ends with this function, long
    // before the handler runs.
    server.Get("/cookie.privacy.php", [&, learnMore](const Request& req, Response& res) {
        if (!front.admit(req, res)) return;
        front.sendJson(req, res, answers.consent(front.switches(), learnMore));
    });

    server.Get("/privacy.learn-more.php", [&](const Request& req, Response& res) {
        if (!front.admit(req, res)) return;
        Front::sendText(res, 200, "ok");
    });

    // Skipping admit keeps the switches reachable even at a fail rate of 1, so a test can turn the
    // faults off again.
    server.Get("/_control", [&](const Request&, Response& res) {
        res.set_content(describe(switches.get()), "application/json");
    });
    server.Post("/_control", [&](const Request& req, Response& res) {
        std::multimap<std::string, std::string> pairs(req.params.begin(), req.params.end());
        std::string error = switches.apply(pairs);
        // On an error no pair has been applied; the reply names the first bad one.
        if (!error.empty()) {
            Front::sendText(res, 400, error);
            return;
        }
        res.set_content(describe(switches.get()), "application/json");
    });

    auto unknown = [&front](const Request& req, Response& res) {
        if (front.admit(req, res)) Front::sendText(res, 404, "Not Found");
    };
    // Handlers are tried in registration order, so these catch-all patterns must stay last or they
    // would hide the routes above.
    server.Get(".*", unknown);
    server.Post(".*", unknown);
}

} // namespace devserver
