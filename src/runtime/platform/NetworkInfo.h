#pragma once
#include <memory>
#include <string>

#include "runtime/core/EventDispatcher.h"

namespace rt {

class Runtime;

// Source of "networkChange" notices. The app may watch the system's interfaces (polled from the
// tick, every two seconds of the runtime's clock); tests call notifyChange().
class NetworkInfo : public EventDispatcher {
public:
    static std::shared_ptr<NetworkInfo> current();

    void notifyChange();
    // Watches /sys/class/net (link states); a change dispatches "networkChange".
    void startWatching(Runtime& runtime);
    void stopWatching(Runtime& runtime);

private:
    static std::string snapshot();
    std::string last_;
    double nextCheck_ = 0;
};

} // namespace rt
