/*
 * Treats a whole file as one in-memory buffer with a cursor. open() fills or empties the buffer,
 * reads and writes move pos_ through it, and close() hands the bytes on when something changed. No
 * write reaches the file before close(), so its result is where a failed commit can show. A read
 * that fails leaves pos_ where it was, so the caller can try something else from the same place.
 */
#include "runtime/io/FileStream.h"

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/io/WriteBehind.h"

namespace rt {

// Decodes as it checks: the lead byte gives the number n of continuation bytes, and each of those
// adds six bits to cp. E2 82 AC starts with cp = 2, goes to 130 and ends at 8364 (U+20AC). Empty
// input is valid.
bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n;
        uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07; }
        else return false;
        if (i + n >= s.size()) return false; // the sequence runs past the end
        for (size_t k = 1; k <= n; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses a code point written longer than needed (C0 80 decodes to 0, which fits one
        // byte), surrogate halves, and values above U+10FFFF.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

FileStream::~FileStream() {
    if (open_) close();
}

bool FileStream::open(const File& file, FileMode mode) {
    // A stream can be reused: the previous file is committed before its state is overwritten.
    if (open_) close();
    file_ = file;
    buf_.clear();
    pos_ = 0;
    dirty_ = false;
    writable_ = mode != FileMode::Read;
    if (mode != FileMode::Write) {
        auto content = file.read();
        // Without content only Read fails; Append and Update go on with an empty buffer.
        if (!content && mode == FileMode::Read) return false;
        if (content) buf_ = std::move(*content);
    }
    if (mode == FileMode::Write) dirty_ = true; // opening for writing empties the file, as a write does
    if (mode == FileMode::Append) pos_ = buf_.size();
    open_ = true;
    return true;
}

bool FileStream::close() {
    if (!open_) return false;
    open_ = false;
    bool ok = true;
    // Named by its folder: a file's own name may hold a setting (a game key).
    if (writable_ && dirty_)
        ok = WriteBehind::process().write(file_.path(), std::move(buf_), "FileStream: write failed in " + file_.parent().name());
    // A moved-from string has no promised content, so it is emptied explicitly.
    buf_.clear();
    pos_ = 0;
    return ok;
}

void FileStream::requireWritable() const {
    if (!open_ || !writable_) throw Error("FileStream: not open for writing");
}

void FileStream::writeBytes(std::string_view bytes) {
    requireWritable();
    // Overwrites in place and grows only past the end: "abcdef" at pos_ 2 with "XY" becomes
    // "abXYef", while three bytes at pos_ 5 extend the buffer to 8.
    if (pos_ + bytes.size() > buf_.size()) buf_.resize(pos_ + bytes.size());
    buf_.replace(pos_, bytes.size(), bytes);
    pos_ += bytes.size();
    dirty_ = true;
}

void FileStream::writeByte(uint8_t b) { writeBytes(std::string_view(reinterpret_cast<const char*>(&b), 1)); }

void FileStream::writeUnsignedShort(uint16_t v) {
    char b[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
    writeBytes(std::string_view(b, 2));
}

void FileStream::writeUTF(std::string_view text) {
    requireWritable();
    if (text.size() > MAX_RECORD_BYTES)
        throw Error("FileStream: record of " + std::to_string(text.size()) + " bytes exceeds 65535");
    writeUnsignedShort(static_cast<uint16_t>(text.size()));
    writeBytes(text);
}

std::optional<std::string> FileStream::readBytes(size_t count) {
    // pos_ stays within buf_.size(), so bytesAvailable() cannot wrap around. A count of 0 gives an
    // empty string, not nullopt.
    if (!open_ || count > bytesAvailable()) return std::nullopt;
    std::string out = buf_.substr(pos_, count);
    pos_ += count;
    return out;
}

std::optional<uint8_t> FileStream::readByte() {
    auto b = readBytes(1);
    if (!b) return std::nullopt;
    return static_cast<uint8_t>((*b)[0]);
}

std::optional<uint16_t> FileStream::readUnsignedShort() {
    auto b = readBytes(2);
    if (!b) return std::nullopt;
    // The casts stop a byte of 0x80 or more from being sign-extended. 01 2C gives 300.
    return static_cast<uint16_t>((static_cast<unsigned char>((*b)[0]) << 8) | static_cast<unsigned char>((*b)[1]));
}

std::optional<std::string> FileStream::readUTFBytes(size_t count) {
    size_t start = pos_;
    auto b = readBytes(count);
    if (!b || !isValidUtf8(*b)) {
        pos_ = start;
        return std::nullopt;
    }
    return b;
}

std::optional<std::string> FileStream::readUTF() {
    // Taken before the length, because readUTFBytes() goes back only to just after it.
    size_t start = pos_;
    auto len = readUnsignedShort();
    if (!len) return std::nullopt;
    auto text = readUTFBytes(*len);
    if (!text) pos_ = start; // a truncated or corrupt record leaves the stream where it was
    return text;
}

std::optional<std::string> FileStream::readRecordFile(const File& file) {
    FileStream s;
    if (!s.open(file, FileMode::Read)) return std::nullopt;
    return s.readUTF();
}

bool FileStream::writeRecordFile(const File& file, std::string_view text) {
    // Checked before open(): opening for writing marks the stream dirty, so a later throw from
    // writeUTF() would let the destructor commit an empty file over the old one.
    if (text.size() > MAX_RECORD_BYTES)
        throw Error("FileStream: record of " + std::to_string(text.size()) + " bytes exceeds 65535");
    FileStream s;
    s.open(file, FileMode::Write);
    s.writeUTF(text);
    return s.close();
}

} // namespace rt
