#pragma once
#include <string>
#include <vector>

#include "runtime/text/TextFormat.h"

namespace rt {

// Text with one format per code point.
struct StyledText {
    std::string text;
    std::vector<TextFormat> formats;
    void append(const std::string& utf8, const TextFormat& format);
};

// Parses the field HTML subset (b, i, u, br, p align, font color/size/face, a href) with libxml2's
// tolerant HTML parser: broken markup gives what could be read, never an error. Without
// `multiline`, line breaks of br and p are dropped.
StyledText parseHtml(const std::string& html, const TextFormat& base, bool multiline);

// Back to the subset, for htmlText.
std::string toHtml(const StyledText& text);

// Number of code points before each byte offset helpers.
std::vector<size_t> codePointOffsets(const std::string& utf8); // byte offset of each code point

} // namespace rt
