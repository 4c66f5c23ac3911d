/*
 * Decides whether a file name may be appended to the image base address.
 */
#include "corvane/construct/PictureName.h"

#include <algorithm>

namespace corvane {

bool isPictureName(const std::string& name) {
    constexpr size_t LONGEST = 255;
    if (name.empty() || name.size() > LONGEST || name.front() == '/' || name.back() == '/') return false;
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-' || c == '/';
    });
    if (!plain) return false;
    // Checks each part between slashes: "icons/a-1.png" passes, while "a//b" fails on its empty
    // part and "a/../b" on "..". Dots inside a longer part are allowed. The final part has no
    // slash after it and ends the loop.
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

} // namespace corvane
