#pragma once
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

// Opens the link; a refused scheme is logged ("navigateToURL refused scheme: ...") and false.
bool navigateToURL(const URLRequest& request);
bool navigateToURL(const std::string& url);

} // namespace rt
