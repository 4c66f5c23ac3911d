#pragma once
#include <optional>

namespace game {

// The player's sound choice, the switch and the music volume of the slider, kept across runs in
// the record "sound". A missing or wrong value is no value; storage that fails is skipped.
class SoundMemory {
public:
    static constexpr const char* RECORD = "sound";

    static std::optional<bool> soundOn();
    static std::optional<double> volume(); // 0 to 1
    static void rememberSoundOn(bool on);
    static void rememberVolume(double volume);
};

} // namespace game
