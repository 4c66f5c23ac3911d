/*
 * Appends one escaped line per request to an optional file. Without a file the log stays disabled
 * and write does nothing.
 */
#include "RequestLog.h"

#include <stdexcept>

namespace devserver {
namespace {

// Control characters would split or forge lines.
std::string printable(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes from 0x80 up out of the control range, so UTF-8 text passes
    // unchanged. A newline, 0x0A, splits into 0 and 10 and comes out as \x0A.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

RequestLog::RequestLog(const std::optional<std::filesystem::path>& file) {
    if (!file) return;
    out_.open(*file, std::ios::app);
    if (!out_) throw std::runtime_error(file->string() + ": cannot be opened for the request log");
    enabled_ = true;
}

std::string RequestLog::line(const std::string& method, const std::string& address, const std::string& body) {
    std::string text = printable(method) + " " + printable(address);
    if (!body.empty()) text += " " + printable(body);
    return text;
}

void RequestLog::write(const std::string& method, const std::string& address, const std::string& body) {
    // enabled_ is set only in the constructor, so it can be read before taking the lock.
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    out_ << line(method, address, body) << '\n';
    out_.flush();
}

} // namespace devserver
