#pragma once
#include <optional>
#include <string>

namespace rt {

class Runtime;

// What the program knows of the device. Detected when a runtime first asks; tests and the window
// overwrite fields (the window feeds the display's size and DPI).
struct Capabilities {
    std::string manufacturer; // "Linux" on the desktop, "Android" on a phone
    std::string os;           // e.g. "Linux 6.1.0"
    std::string language;     // two-letter lower-case code, e.g. "en"
    int screenResolutionX = 1024; // device pixels
    int screenResolutionY = 768;
    double screenDPI = 96;
    // A form factor given rather than measured: PUPPY_TABLET=1 (or 0). A desktop counts as a
    // phone unless told; unset means measured from the screen.
    std::optional<bool> tablet;

    static Capabilities detect();
    static Capabilities& current(); // throws rt::Error when there is no runtime

    // "de_DE.UTF-8" -> "de"; "C", "POSIX" or nothing -> "en". PUPPY_LANGUAGE (a testing override),
    // then LANGUAGE (its first preference), LC_ALL, LC_MESSAGES, LANG.
    static std::string languageFromEnvironment();
};

// Tablet or phone (as given, else from the diagonal), and the screen's diagonal, from the
// current Capabilities.
class DeviceInfo {
public:
    static constexpr double TABLET_MIN_INCHES = 6.9;
    static double screenInches();
    static bool isTablet();
};

} // namespace rt
