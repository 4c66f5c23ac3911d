#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/io/File.h"

namespace rt {

enum class FileMode { Read, Write, Append, Update };

// Bytes and length-prefixed UTF-8 records (2-byte big-endian byte count, no terminator) over a
// whole file. Reading loads the file at open; writing collects the bytes and hands them at close()
// to the writer behind the frames (rt::WriteBehind): its crash-safe write leaves the old file
// whole when it fails or is cut short, and reads see the bytes meanwhile.
// Reads past the end, truncated records and invalid UTF-8 give nullopt, never a crash.
class FileStream {
public:
    static constexpr size_t MAX_RECORD_BYTES = 65535;

    FileStream() = default;
    ~FileStream(); // closes (and commits) if still open
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // False when a file to read is missing or unreadable. Write starts empty; Append and Update
    // start from the current content (Append positions at the end).
    bool open(const File& file, FileMode mode);
    // Commits pending writes; false only when a write made at once (without a runtime) failed. A
    // failure behind the frames is logged and leaves the old file untouched.
    bool close();
    bool isOpen() const { return open_; }

    size_t position() const { return pos_; }
    void setPosition(size_t p) { pos_ = std::min(p, buf_.size()); }
    size_t bytesAvailable() const { return buf_.size() - pos_; }

    void writeBytes(std::string_view bytes);
    // Throws rt::Error (and writes nothing) when the text is longer than 65,535 bytes.
    void writeUTF(std::string_view text);
    void writeUTFBytes(std::string_view text) { writeBytes(text); }
    void writeByte(uint8_t b);
    void writeUnsignedShort(uint16_t v);

    std::optional<std::string> readBytes(size_t count);
    std::optional<std::string> readUTF();
    std::optional<std::string> readUTFBytes(size_t count); // checked UTF-8
    std::optional<uint8_t> readByte();
    std::optional<uint16_t> readUnsignedShort();

    // One record as the whole file: the common case of the small cache files.
    static std::optional<std::string> readRecordFile(const File& file);
    static bool writeRecordFile(const File& file, std::string_view text); // throws as writeUTF

private:
    void requireWritable() const;
    File file_;
    std::string buf_;
    size_t pos_ = 0;
    bool open_ = false;
    bool writable_ = false;
    bool dirty_ = false;
};

bool isValidUtf8(std::string_view s);

} // namespace rt
