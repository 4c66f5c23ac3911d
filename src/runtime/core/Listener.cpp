/*
 * Builds listeners, calls them and compares them. A listener with an owner holds it weakly, so
 * invoke() locks the owner first and calls nothing once it has died. One without an owner never
 * expires. Equality looks at owner, method and key but not at the callable, so two different
 * functions under one key count as the same.
 */
#include "runtime/core/Listener.h"

namespace rt {

Listener Listener::function(std::string key, Fn fn) {
    Listener l;
    l.key_ = std::move(key);
    l.call_ = std::move(fn);
    return l;
}

Listener Listener::function(const std::shared_ptr<Object>& owner, std::string key, Fn fn) {
    Listener l;
    l.owner_ = owner;
    l.ownerKey_ = owner.get();
    // Kept apart from the pointer, so that an owner that has died can be told from one that was
    // never given; a null owner makes an ownerless listener.
    l.hasOwner_ = owner != nullptr;
    l.key_ = std::move(key);
    l.call_ = std::move(fn);
    return l;
}

bool Listener::expired() const { return hasOwner_ && owner_.expired(); }

bool Listener::invoke(Event& event) const {
    if (!call_) return false;
    if (hasOwner_) {
        std::shared_ptr<Object> alive = owner_.lock(); // keeps the owner alive during the call
        if (!alive) return false;
        Fn call = call_; // the listener may be destroyed by the call
        call(event);
        return true;
    }
    Fn call = call_;
    call(event);
    return true;
}

bool Listener::operator==(const Listener& other) const {
    if (hasOwner_ != other.hasOwner_ || ownerKey_ != other.ownerKey_) return false;
    // A new object can get the address of a dead one, so equal addresses are not enough;
    // owner_before compares the ownership itself.
    if (hasOwner_ && (owner_.owner_before(other.owner_) || other.owner_.owner_before(owner_))) return false;
    if ((methodType_ == nullptr) != (other.methodType_ == nullptr)) return false;
    if (methodType_ && *methodType_ != *other.methodType_) return false;
    if (method_ != other.method_) return false;
    return key_ == other.key_;
}

} // namespace rt
