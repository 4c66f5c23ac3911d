/*
 * Hands links to the system's opener after checking their scheme and the network switch, and lets
 * a runtime put a gate in front of leaving. The opener and the gate live in per-runtime slots, so
 * replacing one affects later calls on that runtime only. navigateToURL() does not consult the
 * gate itself; a caller that wants the question asked wraps the step in throughLeaveGate().
 */
#include "runtime/io/Navigate.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"

extern char** environ;

namespace rt {
namespace {

struct OpenerSlot {
    std::shared_ptr<LinkOpener> opener;
};

struct GateSlot {
    LeaveGate gate;
};

std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string s = url.substr(0, colon);
    if (!std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return {};
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace

bool SystemLinkOpener::open(const std::string& url) {
    // posix_spawnp with an argument vector: the link is never seen by a shell.
    std::string program = "xdg-open";
    // The list must end in nullptr. The const_cast is there for the parameter type; posix_spawnp
    // does not change the strings.
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself.
    if (rc != 0) {
        warn("navigateToURL: could not start xdg-open");
        return false;
    }
    // Reaped off the game's thread so that no zombie stays and no frame waits for it.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // True means the program was started, not that it managed to open the link; its exit status is
    // not looked at.
    return true;
}

void setLinkOpener(Runtime& runtime, std::shared_ptr<LinkOpener> opener) {
    runtime.singleton<OpenerSlot>()->opener = std::move(opener);
}

std::shared_ptr<LinkOpener> linkOpener(Runtime& runtime) {
    auto slot = runtime.singleton<OpenerSlot>();
    // Chosen at first use and then kept. A runtime on a virtual clock gets the recording opener,
    // so no real program starts.
    if (!slot->opener) {
        if (runtime.options().virtualClock) slot->opener = std::make_shared<RecordingLinkOpener>();
        else slot->opener = std::make_shared<SystemLinkOpener>();
    }
    return slot->opener;
}

std::shared_ptr<RecordingLinkOpener> installRecordingLinkOpener(Runtime& runtime) {
    auto r = std::make_shared<RecordingLinkOpener>();
    setLinkOpener(runtime, r);
    return r;
}

bool isAllowedLink(const std::string& url) {
    static const char* allowed[] = {"http", "https", "market", "itms-apps", "amzn"};
    std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    // Lower-casing keeps the length, so scheme.size() is also the place of the colon in url.
    // "http:x" is refused here, while the other schemes need no slashes.
    if ((scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") != 0) return false;
    return std::find(std::begin(allowed), std::end(allowed), scheme) != std::end(allowed);
}

bool navigateToURL(const URLRequest& request) {
    std::string url = request.url;
    std::string query = request.data.toString();
    if (!query.empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + query;
    // The scheme check is left to the string overload, which sees the finished address.
    return navigateToURL(url);
}

bool navigateToURL(const std::string& url) {
    if (!isAllowedLink(url)) {
        std::string scheme = schemeOf(url);
        // Names the scheme alone, which keeps the rest of the link out of the log.
        trace("navigateToURL refused scheme: " + (scheme.empty() ? std::string("(none)") : scheme));
        return false;
    }
    auto* runtime = Runtime::currentOrNull();
    // Without a runtime there is no slot and no network switch to ask, so the system opener is
    // used directly.
    if (!runtime) return SystemLinkOpener().open(url);
    if (!HttpEngine::of(*runtime).networkOn()) {
        trace("navigateToURL: the network is switched off");
        return false;
    }
    return linkOpener(*runtime)->open(url);
}

void setLeaveGate(Runtime& runtime, LeaveGate gate) { runtime.singleton<GateSlot>()->gate = std::move(gate); }

bool hasLeaveGate(Runtime& runtime) { return static_cast<bool>(runtime.singleton<GateSlot>()->gate); }

void throughLeaveGate(std::function<void()> leave, std::function<void()> stay) {
    // A gate can thus call stay without testing it first.
    if (!stay) stay = [] {};
    auto* runtime = Runtime::currentOrNull();
    // A copy: the gate may replace itself while it asks.
    LeaveGate gate = runtime ? runtime->singleton<GateSlot>()->gate : nullptr;
    // The gate decides whether and when either callback runs. With no gate, leave runs at once and
    // stay is dropped.
    if (gate) gate(std::move(leave), std::move(stay));
    else if (leave) leave();
}

} // namespace rt
