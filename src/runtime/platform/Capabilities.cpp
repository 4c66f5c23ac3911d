/*
 * Gathers language, system name and form factor from the environment and uname, and keeps one
 * record per runtime, with the screen size taken from the runtime's options. The record is handed
 * out by mutable reference and DeviceInfo computes from it on every call, so later overwrites take
 * effect at once.
 */
#include "runtime/platform/Capabilities.h"

#include <sys/utsname.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "runtime/core/Runtime.h"

namespace rt {

std::string Capabilities::languageFromEnvironment() {
    for (const char* name : {"PUPPY_LANGUAGE", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string s(v);
        s = s.substr(0, s.find(':')); // LANGUAGE is a list of preferences
        // Ends the search: later variables are not consulted.
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return "en";
        std::string code;
        for (char c : s) {
            if (!std::isalpha(static_cast<unsigned char>(c))) break;
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Three-letter codes stay whole ("fil_PH" gives "fil"), longer words are cut to two. A
        // value with fewer than two leading letters falls through to the next variable.
        if (code.size() >= 2) return code.substr(0, code.size() == 3 ? 3 : 2);
    }
    return "en";
}

Capabilities Capabilities::detect() {
    Capabilities c;
#ifdef __ANDROID__
    c.manufacturer = "Android";
#else
    c.manufacturer = "Linux";
#endif
    utsname u{};
    c.os = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
    c.language = languageFromEnvironment();
    // Any non-empty value but "0" means tablet. On Android an unset variable leaves the field
    // empty, so the screen decides.
    if (const char* tablet = std::getenv("PUPPY_TABLET"); tablet && *tablet) c.tablet = std::string(tablet) != "0";
#ifndef __ANDROID__
    else c.tablet = false;
#endif
    return c;
}

Capabilities& Capabilities::current() {
    Runtime& runtime = Runtime::current();
    return *runtime.singleton<Capabilities>([&runtime] {
        auto c = std::make_shared<Capabilities>(detect());
        const RuntimeOptions& o = runtime.options();
        c->screenResolutionX = o.screenWidth > 0 ? o.screenWidth : o.stageWidth;
        c->screenResolutionY = o.screenHeight > 0 ? o.screenHeight : o.stageHeight;
        return c;
    });
}

double DeviceInfo::screenInches() {
    const auto& c = Capabilities::current();
    if (c.screenDPI <= 0) return 0;
    double inches = std::hypot(c.screenResolutionX, c.screenResolutionY) / c.screenDPI;
    // 1024 by 768 at 96 DPI is 13.3. Rounding comes before the tablet comparison, so 6.86 counts
    // as 6.9 and passes.
    return std::round(inches * 10) / 10;
}

bool DeviceInfo::isTablet() {
    const auto& given = Capabilities::current().tablet;
    return given ? *given : screenInches() >= TABLET_MIN_INCHES;
}

} // namespace rt
