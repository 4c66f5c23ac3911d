/*
 * Combines partly set formats field by field and reads colours and styles written as text. An
 * unset field means no say: merge lets the other format's set fields win, while intersect keeps
 * only what both share. StyleSheet stores raw property strings, and formatFor converts them at
 * each call.
 */
#include "runtime/text/TextFormat.h"

#include <algorithm>
#include <cmath>

#include <cctype>

namespace rt {

double textPixels(double px, double low, double fallback) {
    // Non-finite input takes the fallback as it is, unclamped. With low 1 and fallback 12, 0 gives
    // 1 and NaN gives 12.
    return std::isfinite(px) ? std::clamp(px, low, kMaxTextPixels) : fallback;
}

TextFormat::TextFormat(std::string f, double s, uint32_t c, bool b, bool i, bool u)
    : font(std::move(f)), size(s), color(c), bold(b), italic(i), underline(u) {}

namespace {
template <class T> void take(std::optional<T>& into, const std::optional<T>& from) {
    if (from) into = from;
}
template <class T> void keepCommon(std::optional<T>& mine, const std::optional<T>& other) {
    // Set against unset also counts as different and clears the field.
    if (mine != other) mine.reset();
}
} // namespace

void TextFormat::merge(const TextFormat& o) {
    take(font, o.font);
    take(size, o.size);
    take(color, o.color);
    take(bold, o.bold);
    take(italic, o.italic);
    take(underline, o.underline);
    take(align, o.align);
    take(url, o.url);
    take(leading, o.leading);
}

void TextFormat::intersect(const TextFormat& o) {
    keepCommon(font, o.font);
    keepCommon(size, o.size);
    keepCommon(color, o.color);
    keepCommon(bold, o.bold);
    keepCommon(italic, o.italic);
    keepCommon(underline, o.underline);
    keepCommon(align, o.align);
    keepCommon(url, o.url);
    keepCommon(leading, o.leading);
}

std::optional<uint32_t> parseColor(const std::string& text) {
    std::string s = text;
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = s.substr(2);
    // Short form doubles each digit: "#f80" is read as ff8800.
    if (s.size() == 3) s = {s[0], s[0], s[1], s[1], s[2], s[2]};
    if (s.size() != 6) return std::nullopt;
    // Checked first because stoul would accept signs and spaces, and throw without digits.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return static_cast<uint32_t>(std::stoul(s, nullptr, 16));
}

void StyleSheet::setStyle(const std::string& selector, const std::map<std::string, std::string>& properties) {
    styles_[selector] = properties;
}

TextFormat StyleSheet::formatFor(const std::string& selector) const {
    TextFormat f;
    auto it = styles_.find(selector);
    if (it == styles_.end()) return f;
    for (const auto& [key, value] : it->second) {
        // An unreadable colour leaves the field unset.
        if (key == "color") f.color = parseColor(value);
        else if (key == "textDecoration" || key == "text-decoration") f.underline = value == "underline";
        else if (key == "fontWeight" || key == "font-weight") f.bold = value == "bold";
        else if (key == "fontStyle" || key == "font-style") f.italic = value == "italic";
    }
    return f;
}

} // namespace rt
