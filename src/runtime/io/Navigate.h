#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/io/Http.h"

namespace rt {

class Runtime;

// Hands a link to the system's browser or store.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual bool open(const std::string& url) = 0;
};

// Starts xdg-open with the link as its one argument, without a shell.
class SystemLinkOpener : public LinkOpener {
public:
    bool open(const std::string& url) override;
};

// Keeps the links instead of opening them (tests, and the headless player).
class RecordingLinkOpener : public LinkOpener {
public:
    bool open(const std::string& url) override {
        links_.push_back(url);
        return true;
    }
    const std::vector<std::string>& links() const { return links_; }
    void clear() { links_.clear(); }

private:
    std::vector<std::string> links_;
};

// The runtime's opener: the system one with a real clock, a recording one with a virtual clock
// (so that no headless run ever starts a browser) until replaced.
void setLinkOpener(Runtime& runtime, std::shared_ptr<LinkOpener> opener);
std::shared_ptr<LinkOpener> linkOpener(Runtime& runtime);
std::shared_ptr<RecordingLinkOpener> installRecordingLinkOpener(Runtime& runtime);

// True for http, https and the store schemes (market:, itms-apps:, amzn:).
bool isAllowedLink(const std::string& url);

// Opens the link; a refused scheme is logged ("navigateToURL refused scheme: ...") and false, and
// so is any link while the network is switched off.
bool navigateToURL(const URLRequest& request);
bool navigateToURL(const std::string& url);

// A check the app puts in front of every way out of it (a link it opens, an advert's "Visit", a
// rating prompt's "Rate"): it calls `leave` to go on, or `stay` when the player stays. Without one,
// every way out is taken at once.
using LeaveGate = std::function<void(std::function<void()> leave, std::function<void()> stay)>;
void setLeaveGate(Runtime& runtime, LeaveGate gate);
bool hasLeaveGate(Runtime& runtime);
// Takes a way out through the current runtime's gate; `stay` may be empty.
void throughLeaveGate(std::function<void()> leave, std::function<void()> stay = {});

} // namespace rt
