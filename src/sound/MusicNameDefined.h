/*
 * Gives the shared effects' sound names as constants, so that callers need not repeat the strings.
 */
#pragma once

namespace game {

// Names of the shared sound effects.
struct MusicNameDefined {
    // These three are one sound. Filed by name in MusicController, they share a key, and stopSound
    // reaches only the one started last.
    static constexpr const char* BTN_show = "pop";
    static constexpr const char* btn_hide = "pop";
    static constexpr const char* btn_click = "pop";
    static constexpr const char* music_print = "camera";
    static constexpr const char* BROOM = "broom";
    static constexpr const char* HORSE_SHOE = "horseShoe";
    static constexpr const char* GLASS = "glass";
    static constexpr const char* PET_SOUND = "petSound";
    static constexpr const char* LOVE = "loveSound";
    static constexpr const char* FLYER = "flyerSound";
};

} // namespace game
