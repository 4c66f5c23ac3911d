/*
 * Keeps each object's listeners in two maps, one for the capture phase and one shared by the
 * target and bubble phases, and sends events through them. dispatchEvent fixes the route first,
 * then hands the event to deliver on one object after another: ancestors inwards, the object
 * itself, then ancestors outwards if the event bubbles. deliver works on a copy of the list, so
 * listeners may change the maps while it runs. Listeners whose owner has died are not counted, and
 * are erased when a listener is added to their list or a delivery meets them.
 */
#include "runtime/core/EventDispatcher.h"

#include <algorithm>

#include "runtime/core/Runtime.h"
#include "runtime/core/Guard.h"

namespace rt {

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

namespace {
bool isBroadcastType(const std::string& type) {
    return type == Event::ENTER_FRAME || type == Event::ACTIVATE || type == Event::DEACTIVATE;
}
} // namespace

void EventDispatcher::addEventListener(const std::string& type, Listener listener, bool useCapture, int priority,
                                       bool /*useWeakReference: listeners are always weak to their owner*/) {
    if (listener.expired()) return;
    // Read before the insertion below, which would make the answer true every time.
    bool hadAny = hasEventListener(type);
    List& list = useCapture ? capture_[type] : bubbleOrTarget_[type];
    for (const auto& e : list)
        if (!e->removed && e->listener == listener) return; // registering twice is a no-op
    // Drop entries whose owner died, while we are here.
    std::erase_if(list, [](const std::shared_ptr<Entry>& e) { return e->listener.expired(); });
    auto entry = std::make_shared<Entry>(Entry{std::move(listener), priority, nextOrder_++});
    // Higher priority first, then registration order: insert after every entry of >= priority.
    auto pos = std::find_if(list.begin(), list.end(),
                            [priority](const std::shared_ptr<Entry>& e) { return e->priority < priority; });
    // The map entry may have been created just now; rebind since `list` stays valid (std::map).
    list.insert(pos, std::move(entry));

    // Both maps were checked, so a second listener for the type, capturing or not, does not
    // register the object again while the first is alive.
    if (!hadAny && isBroadcastType(type) && registersForBroadcast()) {
        if (Runtime* runtime = Runtime::currentOrNull()) {
            auto self = std::static_pointer_cast<EventDispatcher>(weak_from_this().lock());
            if (self) runtime->registerBroadcast(type, self);
        }
    }
}

void EventDispatcher::removeEventListener(const std::string& type, const Listener& listener, bool useCapture) {
    // Capture and non-capture registrations are separate: removing one leaves the other in place.
    auto& map = useCapture ? capture_ : bubbleOrTarget_;
    auto it = map.find(type);
    if (it == map.end()) return;
    List& list = it->second;
    for (auto i = list.begin(); i != list.end(); ++i) {
        if ((*i)->listener == listener) {
            (*i)->removed = true;
            list.erase(i);
            // The erase invalidates the iterator, and addEventListener lets no equal listener in
            // twice, so the search ends here.
            break;
        }
    }
    if (list.empty()) map.erase(it);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    for (const auto* map : {&bubbleOrTarget_, &capture_}) {
        auto it = map->find(type);
        if (it == map->end()) continue;
        for (const auto& e : it->second)
            if (!e->listener.expired()) return true;
    }
    return false;
}

bool EventDispatcher::willTrigger(const std::string& type) const {
    if (hasEventListener(type)) return true;
    for (const auto& p : propagationParents())
        if (p && p->hasEventListener(type)) return true;
    return false;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // Hold ourselves (and the path) alive for the whole dispatch.
    auto self = std::static_pointer_cast<EventDispatcher>(weak_from_this().lock());
    event.target_ = self;
    event.stopped_ = false;
    event.stoppedImmediate_ = false;
    // The route is fixed before any listener runs, so moving an object in the tree midway does not
    // alter it. With parents {P, R}, the order is R, P, this object, then P, R.
    std::vector<std::shared_ptr<EventDispatcher>> parents = propagationParents();

    for (auto it = parents.rbegin(); it != parents.rend() && !event.stopped_; ++it)
        if (*it) (*it)->deliver(event, EventPhase::Capturing);
    if (!event.stopped_) deliver(event, EventPhase::AtTarget);
    if (event.bubbles_)
        for (auto it = parents.begin(); it != parents.end() && !event.stopped_; ++it)
            if (*it) (*it)->deliver(event, EventPhase::Bubbling);

    event.phase_ = EventPhase::None;
    event.currentTarget_.reset();
    return !event.prevented_;
}

void EventDispatcher::deliver(Event& event, EventPhase phase) {
    auto self = std::static_pointer_cast<EventDispatcher>(weak_from_this().lock());
    auto& map = phase == EventPhase::Capturing ? capture_ : bubbleOrTarget_;
    auto it = map.find(event.type_);
    if (it == map.end()) return;
    // A snapshot: listeners added or removed now take effect from the next dispatch.
    List snapshot = it->second;
    if (phase == EventPhase::AtTarget && self) event.target_ = self;
    event.phase_ = phase;
    bool sawDead = false;
    for (const auto& entry : snapshot) {
        if (event.stoppedImmediate_) break;
        // Set again for each listener, because one that dispatches the same event object resets
        // its phase and current target on the way out.
        event.phase_ = phase;
        event.currentTarget_ = self;
        // Starts true, so a call that ends without a result does not count its listener as dead.
        bool alive = true;
        runGuarded("error in a listener", [&] { alive = entry->listener.invoke(event); });
        if (!alive) sawDead = true;
    }
    if (sawDead && self) { // only touch our lists when we are sure to be alive
        // Looked up anew: a listener may have removed the last entry of this type, which erases
        // the map node that the first iterator pointed to.
        auto again = map.find(event.type_);
        if (again != map.end()) {
            std::erase_if(again->second, [](const std::shared_ptr<Entry>& e) { return e->listener.expired(); });
            if (again->second.empty()) map.erase(again);
        }
    }
}

} // namespace rt
