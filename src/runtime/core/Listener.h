#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "runtime/core/Event.h"
#include "runtime/core/Object.h"

namespace rt {

// A listener bound weakly to its owner: a listener whose owner has died is skipped and dropped,
// never called. Two listeners are equal when owner and method are the same (or, for functions,
// owner and key), which is what makes registering twice a no-op.
//
//   stage->addEventListener(MouseEvent::MOUSE_DOWN, rt::Listener(this, &Scene::onMouseDown));
//
// The owner must already be held by a shared_ptr (so not from its constructor).
class Listener {
public:
    using Fn = std::function<void(Event&)>;

    template <class O, class T, class E>
    Listener(O* owner, void (T::*method)(E&)) : Listener(owner->weak_from_this(), owner, method) {
        static_assert(std::is_base_of_v<T, O>);
    }
    template <class O, class T>
    Listener(O* owner, void (T::*method)()) : Listener(owner->weak_from_this(), owner, method) {
        static_assert(std::is_base_of_v<T, O>);
    }
    template <class O, class M>
    Listener(const std::shared_ptr<O>& owner, M method) : Listener(owner.get(), method) {}

    // A function with an explicit key for removal. Without an owner it is always alive.
    static Listener function(std::string key, Fn fn);
    static Listener function(const std::shared_ptr<Object>& owner, std::string key, Fn fn);

    bool expired() const;
    // Calls the listener; returns false (and calls nothing) when its owner is gone.
    bool invoke(Event& event) const;
    bool operator==(const Listener& other) const;

private:
    Listener() = default;

    template <class T, class E>
    Listener(std::weak_ptr<Object> weak, T* raw, void (T::*method)(E&))
        : owner_(std::move(weak)), ownerKey_(raw), hasOwner_(true) {
        setIdentity(method);
        call_ = [raw, method](Event& e) {
            if constexpr (std::is_same_v<E, Event>) {
                (raw->*method)(e);
            } else if (auto* typed = dynamic_cast<E*>(&e)) {
                (raw->*method)(*typed);
            }
        };
    }
    template <class T>
    Listener(std::weak_ptr<Object> weak, T* raw, void (T::*method)())
        : owner_(std::move(weak)), ownerKey_(raw), hasOwner_(true) {
        setIdentity(method);
        call_ = [raw, method](Event&) { (raw->*method)(); };
    }
    template <class M>
    void setIdentity(M method) {
        static_assert(sizeof(M) <= sizeof(method_));
        std::memcpy(method_.data(), &method, sizeof(M));
        methodType_ = &typeid(M);
    }

    std::weak_ptr<Object> owner_;
    const void* ownerKey_ = nullptr;
    bool hasOwner_ = false;
    std::array<unsigned char, 32> method_{};
    const std::type_info* methodType_ = nullptr;
    std::string key_;
    Fn call_;
};

} // namespace rt
