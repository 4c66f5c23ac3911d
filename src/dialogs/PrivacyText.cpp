/*
 * Turns policy and consent texts into what the text field can show, checks and shortens addresses,
 * and keeps small records in private storage. The text helpers are pure functions of their
 * arguments. The two file functions share one directory and turn standard exceptions into a trace
 * and a plain failure result, so callers need no try blocks of their own.
 */
#include "dialogs/PrivacyText.h"

#include <cctype>

#include "runtime/core/Log.h"
#include "runtime/io/File.h"
#include "runtime/io/FileStream.h"

namespace game {

namespace {
constexpr const char* kDirectory = "privacyPolicyVarnholt";

// Just the text is lowered, so the prefix must be given in lower case. The cast matters: tolower
// is undefined for negative char values.
bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

rt::File privacyFile(const std::string& name) {
    return rt::File::applicationStorageDirectory().resolvePath(std::string(kDirectory) + "/" + name);
}
} // namespace

// A single pass over the input, so the & of an entity just written is not escaped again.
std::string htmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "<br/>"; break;
        default: out += c;
        }
    }
    return out;
}

bool isWebAddress(const std::string& url) {
    return (startsWithNoCase(url, "http://") && url.size() > 7) || (startsWithNoCase(url, "https://") && url.size() > 8);
}

std::string addressPath(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    size_t path = url.find('/', scheme + 3);
    return path == std::string::npos ? "/" : url.substr(path);
}

std::string headingsAsBold(const std::string& html) {
    std::string out;
    out.reserve(html.size());
    size_t i = 0;
    while (i < html.size()) {
        size_t open = html.find('<', i);
        if (open == std::string::npos) break;
        out.append(html, i, open - i);
        size_t p = open + 1;
        const bool closing = p < html.size() && html[p] == '/';
        if (closing) ++p;
        // The character after the digit must end the tag name, so "<h2 id=x>" is a heading while
        // "<h10>" and "<hr>" are not.
        const bool heading = p + 1 < html.size() && (html[p] == 'h' || html[p] == 'H') && html[p + 1] >= '1' &&
                             html[p + 1] <= '6' &&
                             (p + 2 == html.size() || html[p + 2] == '>' || html[p + 2] == '/' ||
                              std::isspace(static_cast<unsigned char>(html[p + 2])));
        size_t end = heading ? html.find('>', p) : std::string::npos;
        // Other tags, and a heading tag without its '>', pass through unchanged: the '<' is copied
        // and the scan goes on right behind it.
        if (end == std::string::npos) {
            out += '<';
            i = open + 1;
            continue;
        }
        // Attributes are dropped with the tag: "<h2 id=x>A</h2>" becomes "<p><b>A</b></p>".
        out += closing ? "</b></p>" : "<p><b>";
        i = end + 1;
    }
    if (i < html.size()) out.append(html, i, std::string::npos);
    return out;
}

std::optional<std::string> readPrivacyFile(const std::string& name) {
    try {
        return rt::FileStream::readRecordFile(privacyFile(name));
    } catch (const std::exception& e) {
        rt::trace(std::string("privacy file unreadable: ") + e.what());
        return std::nullopt;
    }
}

bool writePrivacyFile(const std::string& name, const std::string& text) {
    // Tested before the directory or file is touched, so an oversized text has no effect on disk.
    if (text.size() > rt::FileStream::MAX_RECORD_BYTES) return false;
    try {
        rt::File file = privacyFile(name);
        // The first write on a device finds no directory yet.
        file.parent().createDirectory();
        return rt::FileStream::writeRecordFile(file, text);
    } catch (const std::exception& e) {
        rt::trace(std::string("privacy file not written: ") + e.what());
        return false;
    }
}

} // namespace game
