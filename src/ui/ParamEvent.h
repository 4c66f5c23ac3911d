#pragma once
#include <any>
#include <optional>
#include <string>

#include "runtime/core/Event.h"

namespace game {

// An event with a value and its kind; goes only to the sender's own listeners.
class ParamEvent : public rt::Event {
public:
    static constexpr const char* PARAM_EVENT = "PARAM_EVENT";

    explicit ParamEvent(std::string type = PARAM_EVENT, std::any data = {},
                        std::optional<std::string> dataType = std::nullopt)
        : rt::Event(std::move(type), false, false), m_data(std::move(data)), m_dataType(std::move(dataType)) {}

    const std::any& data() const { return m_data; }
    const std::optional<std::string>& dataType() const { return m_dataType; }

private:
    std::any m_data;
    std::optional<std::string> m_dataType;
};

} // namespace game
