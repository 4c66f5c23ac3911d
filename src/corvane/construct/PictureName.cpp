/*
 * Turns names and addresses sent by the server into a form that can be requested, or into nothing.
 * picturePath splits a relative name into parts and encodes each one; pictureAddress keeps a full
 * address and encodes only what may not stand in it.
 */
#include "corvane/construct/PictureName.h"

#include <algorithm>
#include <cstring>

#include "runtime/io/Http.h"

namespace corvane {

std::optional<std::string> picturePath(const std::string& name) {
    constexpr size_t LONGEST = 255;
    if (name.empty() || name.size() > LONGEST || name.front() == '/' || name.front() == '\\') return std::nullopt;
    if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) return std::nullopt;
    std::string path;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "." || part == "..") return std::nullopt;
        // For example, "icons/my pic.png" becomes "icons/my%20pic.png", while "a\..\b" is refused
        // at its second part.
        path += rt::percentEncode(part);
        if (end == name.size()) return path;
        // Some servers read '\' as a separator: it is checked as one, and sent encoded.
        path += name[end] == '/' ? "/" : "%5C";
        start = end + 1;
    }
}

std::optional<std::string> pictureAddress(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return std::nullopt;
    std::string out;
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7F) return std::nullopt;
        // The control check above also keeps 0 away from strchr, which would match it as the
        // terminator. '%' passes unchanged, so existing escapes are not encoded twice.
        if (c < 0x80 && !std::strchr(" \"<>\\^`{|}", c)) out += static_cast<char>(c);
        else out += rt::percentEncode(std::string(1, static_cast<char>(c)));
    }
    return out;
}

} // namespace corvane
