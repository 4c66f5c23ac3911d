/*
 * Converts bus payloads to int and delivers events. send wraps a payload in a BusEvent and
 * dispatches it before returning; a handler can then read it through dataAsInt, which leaves the
 * conversion to toInt. The bus comes from the current runtime, so senders and listeners meet only
 * under the same one.
 */
#include "common/API.h"

#include <cmath>
#include <cstdint>
#include <exception>

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"

namespace game {

int BusEvent::toInt(const std::any& v) {
    if (!v.has_value()) return 0;
    auto cut = [](double d) { return std::isfinite(d) ? static_cast<int>(std::trunc(d)) : 0; };
    // any_cast matches the exact stored type, so each type needs its own test; a type with no test
    // here, such as short, falls through to 0.
    if (auto* i = std::any_cast<int>(&v)) return *i;
    if (auto* d = std::any_cast<double>(&v)) return cut(*d);
    if (auto* f = std::any_cast<float>(&v)) return cut(*f);
    if (auto* l = std::any_cast<long>(&v)) return static_cast<int>(*l);
    if (auto* ll = std::any_cast<long long>(&v)) return static_cast<int>(*ll);
    if (auto* u = std::any_cast<unsigned>(&v)) return static_cast<int>(*u);
    if (auto* b = std::any_cast<bool>(&v)) return *b ? 1 : 0;
    const std::string* text = std::any_cast<std::string>(&v);
    std::string fromChars;
    if (auto* c = std::any_cast<const char*>(&v)) {
        fromChars = *c ? *c : "";
        text = &fromChars;
    }
    if (text) {
        try {
            // stod reads the leading number and ignores the rest: "12.9px" gives 12, while "abc"
            // throws and gives 0.
            return cut(std::stod(*text));
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

int BusEvent::dataAsInt() const { return toInt(m_data); }

void BusEventListener::add(const std::string& type, rt::Listener handler) {
    addEventListener(type, std::move(handler));
}

void BusEventListener::remove(const std::string& type, const rt::Listener& handler) {
    removeEventListener(type, handler);
}

void BusEventListener::send(const std::string& type, std::any data, std::optional<std::string> dataType) {
    BusEvent event(type, std::move(data), std::move(dataType));
    try {
        dispatchEvent(event);
    } catch (const std::exception& e) {
        rt::trace(e.what());
    }
}

BusEventListener& API::eventListener() { return *rt::Runtime::current().singleton<BusEventListener>(); }

} // namespace game
