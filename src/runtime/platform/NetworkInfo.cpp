/*
 * Polls the interface names and link states under /sys/class/net from a tick hook, and announces a
 * network change when the text differs from the one kept last. startWatching takes its baseline
 * first, so interfaces already there raise no event.
 */
#include "runtime/platform/NetworkInfo.h"

#include <filesystem>

#include "runtime/core/Runtime.h"
#include "runtime/io/Storage.h"

namespace rt {

std::shared_ptr<NetworkInfo> NetworkInfo::current() { return Runtime::current().singleton<NetworkInfo>(); }

void NetworkInfo::notifyChange() { dispatchEvent(Event(Event::NETWORK_CHANGE)); }

std::string NetworkInfo::snapshot() {
    std::string s;
    std::error_code ec;
    // The error_code forms end the walk instead of throwing. A state that cannot be read is
    // written as "?".
    for (std::filesystem::directory_iterator it("/sys/class/net", ec), end; !ec && it != end; it.increment(ec)) {
        auto state = readWholeFile(it->path() / "operstate");
        s += it->path().filename().string() + "=" + state.value_or("?") + ";";
    }
    return s;
}

void NetworkInfo::startWatching(Runtime& runtime) {
    last_ = snapshot();
    // Weak, so the hook does not keep this object alive.
    std::weak_ptr<NetworkInfo> weak = std::static_pointer_cast<NetworkInfo>(shared_from_this());
    Runtime* rt = &runtime;
    runtime.setTickHook(TickPhase::Deliver, "rt.network", [weak, rt] {
        auto self = weak.lock();
        if (!self || rt->now() < self->nextCheck_) return;
        self->nextCheck_ = rt->now() + 2000;
        std::string now = snapshot();
        if (now == self->last_) return;
        self->last_ = now;
        self->notifyChange();
    });
}

void NetworkInfo::stopWatching(Runtime& runtime) { runtime.removeTickHook(TickPhase::Deliver, "rt.network"); }

} // namespace rt
