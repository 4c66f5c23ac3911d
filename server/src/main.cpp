// puppysalon-devserver: the publisher's servers on loopback, for offline play and the client's tests.
#include <httplib.h>

#include <csignal>
#include <iostream>
#include <thread>
#include <unistd.h>

#include "Answers.h"
#include "ApiRoutes.h"
#include "Catalogue.h"
#include "ConnectionThreads.h"
#include "Devices.h"
#include "Faults.h"
#include "Framing.h"
#include "Front.h"
#include "Options.h"
#include "RequestLog.h"
#include "WebRoutes.h"

using namespace devserver;

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr size_t kMostBody = 64 * 1024;     // every form the clients post is small
constexpr size_t kMostConnections = 512;   // clients served at once, per side

int bindLoopback(httplib::Server& server, int port) {
    if (port == 0) return server.bind_to_any_port(kLoopback);
    return server.bind_to_port(kLoopback, port) ? port : -1;
}

int fail(const std::string& message) {
    std::cerr << "puppysalon-devserver: " << message << "\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const UsageError& e) {
        if (*e.what()) std::cerr << "puppysalon-devserver: " << e.what() << "\n";
        std::cerr << usage();
        return 2;
    }

    // Signals are taken by one thread with sigwait; the request threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        const Catalogue catalogue = Catalogue::load(options.dataDir);
        RequestLog log(options.logFile);
        SwitchBoard switches(options.switches);
        Faults faults(options.seed);
        Front front(switches, faults, log);
        Devices devices;

        httplib::SSLServer api(options.certFile.c_str(), options.keyFile.c_str());
        if (!api.is_valid())
            return fail("cannot use the certificate " + options.certFile.string() + " with the key " +
                        options.keyFile.string() + " (make them with scripts/devcert)");
        httplib::Server web;

        // A bigger body is refused rather than buffered, and a body that cannot be delimited is
        // refused before anything waits for it; slow clients never hold up the others.
        for (httplib::Server* server : {static_cast<httplib::Server*>(&api), &web}) {
            server->set_payload_max_length(kMostBody);
            server->set_pre_routing_handler(refuseBadFraming(kMostBody));
            server->new_task_queue = [] { return new ConnectionThreads(kMostConnections); };
        }

        const int apiPort = bindLoopback(api, options.apiPort);
        if (apiPort <= 0) return fail("cannot listen on " + std::string(kLoopback) + ":" + std::to_string(options.apiPort));
        const int httpPort = bindLoopback(web, options.httpPort);
        if (httpPort <= 0) return fail("cannot listen on " + std::string(kLoopback) + ":" + std::to_string(options.httpPort));

        const std::string webBase = "http://" + std::string(kLoopback) + ":" + std::to_string(httpPort) + "/";
        const Answers answers(catalogue, webBase + "images/uploads/");
        installApiRoutes(api, front, answers, devices);
        installWebRoutes(web, front, switches, catalogue, answers, webBase);

        std::cout << "api=" << apiPort << " http=" << httpPort << std::endl;

        // Idle keep-alive connections would hold the request threads for seconds; a stop ends at once.
        auto stopBoth = [&] {
            api.stop();
            web.stop();
            std::_Exit(0);
        };
        std::thread([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            stopBoth();
        }).detach();
        if (options.watchStdin) {
            std::thread([&] {
                char buffer[256];
                while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
                }
                stopBoth();
            }).detach();
        }

        std::thread apiThread([&] { api.listen_after_bind(); });
        web.listen_after_bind();
        apiThread.join();
        // The watcher threads may still block in sigwait or read and hold references to the servers:
        // leave without unwinding them.
        std::_Exit(0);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
