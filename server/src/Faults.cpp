/*
 * Decides when an answer is broken and breaks it. roll and next draw from one engine under a
 * mutex, while garble and garbleBytes are static and work only on their arguments, so the same
 * answer, kind and salt give the same broken text. Any has to go through pick before garble can
 * act on it.
 */
#include "Faults.h"

namespace devserver {
namespace {

using nlohmann::ordered_json;

const char* const kNotJson =
    "<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad Gateway</h1></body></html>";

bool isIdField(const std::string& name) {
    return name == "campaign_id" || name == "id_game" || name == "game_id" || name == "master_id";
}

// Every scalar swapped for another type, and lists salted with elements that are not entries.
ordered_json wrongTypes(const ordered_json& v, unsigned& salt) {
    if (v.is_object()) {
        ordered_json out = ordered_json::object();
        for (const auto& [name, member] : v.items()) out[name] = wrongTypes(member, salt);
        return out;
    }
    if (v.is_array()) {
        // The salt is shared by reference through the recursion, so lists alternate between the
        // two forms. From salt 0 the first list gets 42, "game" and null put in front, and the
        // next one met becomes an object.
        if (++salt % 2 == 0) { // the list as an object with numbered members
            ordered_json out = ordered_json::object();
            for (size_t i = 0; i < v.size(); ++i) out[std::to_string(i)] = wrongTypes(v[i], salt);
            return out;
        }
        ordered_json out = ordered_json::array({42, "game", nullptr});
        for (const auto& e : v) out.push_back(wrongTypes(e, salt));
        return out;
    }
    if (v.is_boolean()) return v.get<bool>() ? "yes" : "no";
    // 12 becomes "12", while a string is wrapped in a one-element list; null falls through
    // unchanged.
    if (v.is_number()) return v.dump();
    if (v.is_string()) return ordered_json::array({v});
    return v;
}

void setTotals(ordered_json& v, long long total) {
    if (v.is_object()) {
        for (auto& [name, member] : v.items()) {
            // The member is replaced whatever its type, so nothing below it is visited.
            if (name == "total") member = total;
            else setTotals(member, total);
        }
    } else if (v.is_array()) {
        for (auto& e : v) setTotals(e, total);
    }
}

void badIds(ordered_json& v, unsigned& salt) {
    // Values are taken in turn, wrapping after nine: salt 10 starts at index 1 with "../../x", and
    // the next id gets 3.5.
    static const ordered_json bad[] = {"12a", "../../x", 3.5, "", " 7", "0x1F", true, "1e3", -0.5};
    if (v.is_object()) {
        for (auto& [name, member] : v.items()) {
            if (isIdField(name)) member = bad[salt++ % std::size(bad)];
            else badIds(member, salt);
        }
    } else if (v.is_array()) {
        for (auto& e : v) badIds(e, salt);
    }
}

} // namespace

Faults::Faults(std::optional<unsigned> seed) : engine_(seed ? *seed : std::random_device{}()) {}

bool Faults::roll(double rate) {
    // The bounds are settled without a draw, so switched-off faults do not advance a seeded
    // sequence.
    if (rate <= 0) return false;
    if (rate >= 1) return true;
    std::lock_guard lock(mutex_);
    return std::uniform_real_distribution<double>(0, 1)(engine_) < rate;
}

unsigned Faults::next() {
    std::lock_guard lock(mutex_);
    return static_cast<unsigned>(engine_());
}

GarbageKind Faults::pick(GarbageKind kind) {
    if (kind != GarbageKind::Any) return kind;
    static const GarbageKind kinds[] = {GarbageKind::Short, GarbageKind::NotJson, GarbageKind::Types,
                                        GarbageKind::Total, GarbageKind::NegativeTotal, GarbageKind::Ids};
    // next takes the mutex itself, so pick must not hold it: std::mutex cannot be locked twice by
    // one thread.
    return kinds[next() % std::size(kinds)];
}

std::string Faults::garble(const ordered_json& answer, GarbageKind kind, unsigned salt) {
    switch (kind) {
    case GarbageKind::Short: {
        std::string text = answer.dump();
        // Seven bytes such as {"a":1} are cut to three, leaving the object unclosed.
        return text.substr(0, text.size() / 2);
    }
    case GarbageKind::NotJson:
        return kNotJson;
    case GarbageKind::Types:
        return wrongTypes(answer, salt).dump();
    case GarbageKind::Total:
    case GarbageKind::NegativeTotal: {
        ordered_json out = answer;
        // The large total does not fit a 32-bit int, whose maximum is 2147483647.
        setTotals(out, kind == GarbageKind::Total ? 99999999999LL : -3);
        return out.dump();
    }
    case GarbageKind::Ids: {
        ordered_json out = answer;
        badIds(out, salt);
        return out.dump();
    }
    case GarbageKind::Any:
        break;
    }
    // Any reaches this line and yields the answer intact.
    return answer.dump();
}

std::string Faults::garbleBytes(const std::string& bytes, GarbageKind kind) {
    if (kind == GarbageKind::NotJson) return kNotJson;
    return bytes.substr(0, bytes.size() / 2);
}

} // namespace devserver
