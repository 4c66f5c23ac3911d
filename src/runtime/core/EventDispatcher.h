#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Event.h"
#include "runtime/core/Listener.h"
#include "runtime/core/Object.h"

namespace rt {

// Listeners by type and phase; higher priority first, then registration order. A listener added
// or removed during a dispatch takes effect from the next dispatch. "enterFrame", "activate" and
// "deactivate" are broadcast by the runtime to every dispatcher that listens, on the display or not.
class EventDispatcher : public Object {
public:
    EventDispatcher();
    ~EventDispatcher() override;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListener(const std::string& type, Listener listener, bool useCapture = false, int priority = 0,
                          bool useWeakReference = false);
    void removeEventListener(const std::string& type, const Listener& listener, bool useCapture = false);
    bool hasEventListener(const std::string& type) const;
    // True when this object or an object on its propagation path listens for the type.
    bool willTrigger(const std::string& type) const;

    // Runs the capture, target and bubble phases; returns false when the default was prevented.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(Event&& event) { return dispatchEvent(event); }

protected:
    // Ancestors from the nearest outwards; display objects override this to give their parents.
    virtual std::vector<std::shared_ptr<EventDispatcher>> propagationParents() const { return {}; }
    // False for dispatchers that deliver those types themselves (the Application): they are then
    // not registered with the runtime's broadcast.
    virtual bool registersForBroadcast() const { return true; }

private:
    friend class Runtime;
    // Runs only this object's own listeners for the current phase of the event (used by
    // broadcasts and by the propagation loop).
    void deliver(Event& event, EventPhase phase);

    struct Entry {
        Listener listener;
        int priority;
        unsigned long order;
        bool removed = false;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    std::map<std::string, List> bubbleOrTarget_;
    std::map<std::string, List> capture_;
    unsigned long nextOrder_ = 0;
};

} // namespace rt
