#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Listener.h"

namespace game {

// One registration kept by an EventMap.
struct ListenerItem {
    std::shared_ptr<rt::EventDispatcher> dispatcher;
    std::string eventType;
    rt::Listener listener;
    bool useCapture = false;
    int priority = 0;
    bool useWeakRefenece = false;

    // Priority and the weak flag play no part: the source ignores such repetitions too.
    bool operator==(const ListenerItem& other) const {
        return dispatcher == other.dispatcher && eventType == other.eventType && listener == other.listener &&
               useCapture == other.useCapture;
    }
};

// Listener registrations that their owner releases in one call. Keeps sources alive until removed.
class EventMap {
public:
    void addListener(const std::shared_ptr<rt::EventDispatcher>& dispatcher, const std::string& eventType,
                     const rt::Listener& listener, bool useCapture = false, int priority = 0,
                     bool useWeakRefenece = false);
    void removeListener(const std::shared_ptr<rt::EventDispatcher>& dispatcher, const std::string& eventType,
                        const rt::Listener& listener, bool useCapture = false);
    // Unregisters everything, in the order first recorded; the map can be filled again.
    void removeAllListener();

    const std::vector<ListenerItem>& list() const { return m_list; }

private:
    std::vector<ListenerItem> m_list;
};

} // namespace game
