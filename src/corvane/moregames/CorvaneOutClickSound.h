#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/EventDispatcher.h"

namespace corvane {

// The host game's sound around the library's outside links: when the player chooses a game in
// the panel or taps the banner, the sound goes off until the application is active again or the
// panel is closed. The host supplies what it owns through the hooks.
class CorvaneOutClickSound : public rt::EventDispatcher {
public:
    struct Hooks {
        std::function<void(bool)> activateSound;
        // The host is about to send the player to an outside view (its chartBoostInterstitial).
        std::function<void()> leavingForOutsideView;
        // True while the host's resume panel waits for its tap: the sound stays off on return.
        std::function<bool()> resumePanelWaiting;
        // The panel was closed: the host shows its advert banner again.
        std::function<void()> panelDismissed;
    };

    // Listens to the library's events from now on.
    static std::shared_ptr<CorvaneOutClickSound> start(Hooks hooks);
    explicit CorvaneOutClickSound(Hooks hooks) : _hooks(std::move(hooks)) {}

    // The sound was muted by an outside link and is not restored yet.
    bool CorvaneOutClick() const { return _outClick; }
    bool waitingForActivation() const { return _waiting; }

private:
    void onOutClick(rt::Event& event);
    void onActivate();
    void onDismissed(rt::Event& event);
    void setSound(bool on) const;

    Hooks _hooks;
    bool _outClick = false;
    bool _waiting = false;
};

} // namespace corvane
