#pragma once
#include "runtime/core/EventDispatcher.h"

namespace rt {

class Runtime;

// The running application: "activate", "deactivate", "exiting", and the device keys
// ("keyDown"/"keyUp" with priorities and preventDefault). The back key's default action, when
// no listener prevents it, is to leave the application.
class Application : public EventDispatcher {
public:
    explicit Application(Runtime& runtime);

    static Application& current();

    void keyDown(unsigned keyCode, unsigned charCode = 0);
    void keyUp(unsigned keyCode, unsigned charCode = 0);
    void activate();
    void deactivate();
    bool active() const { return active_; }

    // Dispatches "exiting" (cancelable) and, unless prevented, asks the runtime to stop.
    void exit(int code = 0);

protected:
    // The application delivers "activate"/"deactivate" to itself, not through the broadcast.
    bool registersForBroadcast() const override { return false; }

private:
    Runtime& runtime_;
    bool active_ = true;
};

} // namespace rt
