#pragma once
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>

#include "Switches.h"

namespace devserver {

// The fault dice and the ways of breaking an answer. Shared by the request threads.
class Faults {
public:
    explicit Faults(std::optional<unsigned> seed);

    bool roll(double rate); // true with the given probability
    // A concrete kind: the given one, or a random one for Any.
    GarbageKind pick(GarbageKind kind);

    // The answer's text broken in the given (concrete) way.
    static std::string garble(const nlohmann::ordered_json& answer, GarbageKind kind, unsigned salt);
    // A picture broken: cut short, or a page of HTML in its place.
    static std::string garbleBytes(const std::string& bytes, GarbageKind kind);

    unsigned next(); // a number for salting

private:
    std::mutex mutex_;
    std::mt19937 engine_;
};

} // namespace devserver
