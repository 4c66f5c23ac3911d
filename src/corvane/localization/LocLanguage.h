#pragma once
#include <string>

namespace corvane {

// One entry of the language table: its text resource and how it is named.
struct LocLanguage {
    std::string strFile;   // the whole text of the language's resource
    std::string iconLabel; // "en_us", "es_ar", "ar"...
    std::string short_;    // two-letter upper-case code the language is chosen by ("short" is a keyword)
    std::string long_;     // the language's own name

    // The BCP 47 tag handed to text layout, so that Han characters get the regional face and
    // scripts get their language's shaping.
    std::string textLanguage() const;
};

} // namespace corvane
