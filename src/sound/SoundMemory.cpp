/*
 * Keeps two sound settings in a local shared record. read and write catch standard exceptions and
 * log them, so a failed read looks like a missing value and a failed write does not disturb the
 * caller. The getters check what was stored before they hand it out.
 */
#include "sound/SoundMemory.h"

#include <cmath>
#include <exception>
#include <string>

#include "runtime/core/Log.h"
#include "runtime/io/SharedObject.h"

namespace game {
namespace {

std::optional<nlohmann::json> read(const char* key) {
    try {
        return rt::SharedObject::getLocal(SoundMemory::RECORD)->get(key);
    } catch (const std::exception& e) {
        rt::trace(std::string("sound: the remembered choice is not read: ") + e.what());
        return std::nullopt;
    }
}

void write(const char* key, const nlohmann::json& value) {
    try {
        auto record = rt::SharedObject::getLocal(SoundMemory::RECORD);
        if (record->get(key) == value) return; // a slider drag repeats its value
        record->set(key, value);
        record->flush();
    } catch (const std::exception& e) {
        rt::trace(std::string("sound: the choice is not remembered: ") + e.what());
    }
}

} // namespace

std::optional<bool> SoundMemory::soundOn() {
    auto on = read("on");
    // A value of another type, a JSON null included, counts as no choice.
    if (!on || !on->is_boolean()) return std::nullopt;
    return on->get<bool>();
}

std::optional<double> SoundMemory::volume() {
    auto v = read("volume");
    if (!v || !v->is_number()) return std::nullopt;
    const double volume = v->get<double>();
    // An out-of-range volume is refused, not limited: 1.5 gives no value, and MusicController then
    // keeps its default of 1.
    if (!std::isfinite(volume) || volume < 0 || volume > 1) return std::nullopt;
    return volume;
}

void SoundMemory::rememberSoundOn(bool on) { write("on", on); }
void SoundMemory::rememberVolume(double volume) { write("volume", volume); }

} // namespace game
