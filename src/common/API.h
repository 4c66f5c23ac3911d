#pragma once
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Event.h"
#include "runtime/core/EventDispatcher.h"

namespace game {

struct GameType {
    static constexpr const char* NEXT_GAME = "NEXT_GAME";
    static constexpr const char* MORE_GAME = "MORE_GAME";
};

// What a bus handler receives.
class BusEvent : public rt::Event {
public:
    BusEvent(std::string type, std::any data = {}, std::optional<std::string> dataType = std::nullopt)
        : rt::Event(std::move(type)), m_data(std::move(data)), m_dataType(std::move(dataType)) {}
    const std::any& data() const { return m_data; }
    const std::optional<std::string>& dataType() const { return m_dataType; }
    // int(data): absent gives 0, a real number loses its fraction, a numeric text is parsed.
    int dataAsInt() const;

    static int toInt(const std::any& value);

private:
    std::any m_data;
    std::optional<std::string> m_dataType;
};

// The one bus of the program. Delivery is at once, inside send. An error raised by a handler
// is written to the debug log and goes no further, so a broken step never ends the game.
class BusEventListener : public rt::EventDispatcher {
public:
    // handler: rt::Listener(this, &C::onX) with C::onX(BusEvent&), or rt::Listener::function.
    void add(const std::string& type, rt::Listener handler);
    void remove(const std::string& type, const rt::Listener& handler);
    void send(const std::string& type, std::any data = {}, std::optional<std::string> dataType = std::nullopt);
};

class API {
public:
    // The bus of the current runtime.
    static BusEventListener& eventListener();
};

} // namespace game
