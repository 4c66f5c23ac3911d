#include "ui/EventMap.h"

#include <algorithm>

namespace game {

void EventMap::addListener(const std::shared_ptr<rt::EventDispatcher>& dispatcher, const std::string& eventType,
                           const rt::Listener& listener, bool useCapture, int priority, bool useWeakRefenece) {
    if (!dispatcher) return;
    // The source ignores a repeated registration itself.
    dispatcher->addEventListener(eventType, listener, useCapture, priority, useWeakRefenece);
    ListenerItem item{dispatcher, eventType, listener, useCapture, 0, useWeakRefenece};
    if (std::find(m_list.begin(), m_list.end(), item) == m_list.end()) m_list.push_back(std::move(item));
}

void EventMap::removeListener(const std::shared_ptr<rt::EventDispatcher>& dispatcher, const std::string& eventType,
                              const rt::Listener& listener, bool useCapture) {
    if (!dispatcher) return;
    dispatcher->removeEventListener(eventType, listener, useCapture);
    ListenerItem item{dispatcher, eventType, listener, useCapture, 0, false};
    auto it = std::find(m_list.begin(), m_list.end(), item);
    if (it != m_list.end()) m_list.erase(it);
}

void EventMap::removeAllListener() {
    // Take the list first: a removal may run code that registers again.
    auto items = std::move(m_list);
    m_list.clear();
    for (auto& item : items) {
        item.dispatcher->removeEventListener(item.eventType, item.listener, item.useCapture);
        item.dispatcher.reset(); // the hold on the source ends with its registration
    }
}

} // namespace game
