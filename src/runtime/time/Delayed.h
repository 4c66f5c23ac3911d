#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "runtime/core/Object.h"
#include "runtime/time/Timer.h"

namespace rt {

// A call on an owner that does not keep it alive: once the owner has gone it does nothing.
// `action` is a member function of the owner or anything callable with `Owner&`.
template <class Owner, class Action>
std::function<void()> whileAlive(Owner* owner, Action action) {
    std::weak_ptr<Owner> weak = std::dynamic_pointer_cast<Owner>(owner->shared_from_this());
    return [weak, action = std::move(action)] {
        if (auto self = weak.lock()) std::invoke(action, *self);
    };
}

// Runs the action once after ms, unless the owner has gone by then. Returns the timeout id.
template <class Owner, class Action>
unsigned callLater(Owner* owner, double ms, Action action) {
    return setTimeout(whileAlive(owner, std::move(action)), ms);
}

// Runs the action every ms while the owner lives; the interval ends itself once it has gone.
// Returns the interval id.
template <class Owner, class Action>
unsigned callEvery(Owner* owner, double ms, Action action) {
    std::weak_ptr<Owner> weak = std::dynamic_pointer_cast<Owner>(owner->shared_from_this());
    auto id = std::make_shared<unsigned>(0);
    *id = setInterval(
        [weak, id, action = std::move(action)] {
            if (auto self = weak.lock())
                std::invoke(action, *self);
            else
                clearInterval(*id);
        },
        ms);
    return *id;
}

} // namespace rt
