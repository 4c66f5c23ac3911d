#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace rt {

// Largest text size and leading drawn, in px. Numbers from files or code are held to it before
// any conversion to the layout's integer units.
constexpr double kMaxTextPixels = 4096;
// `px` held to [low, kMaxTextPixels], and `fallback` when it is not a number.
double textPixels(double px, double low, double fallback);

enum class TextAlign { Left, Center, Right, Justify };
enum class TextAutoSize { None, Left, Center, Right };

// Character formatting; an unset field means "unchanged" when applied and "mixed" when read
// from a range that does not share it. Sizes are pixels, colours 0xRRGGBB.
struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<uint32_t> color;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<TextAlign> align;
    std::optional<std::string> url; // link target ("event:..." raises a "link" event)
    std::optional<double> leading;  // extra pixels between lines

    TextFormat() = default;
    TextFormat(std::string font, double size, uint32_t color, bool bold = false, bool italic = false,
               bool underline = false);

    // Copies every field that `other` sets.
    void merge(const TextFormat& other);
    // Keeps only the fields equal in both (the common format of a range).
    void intersect(const TextFormat& other);
    bool operator==(const TextFormat&) const = default;
};

// The few styles a field's HTML uses: selectors "a" (links) and "a:hover" are honoured for colour
// and underline. Properties use CSS names: "color" ("#rrggbb"), "textDecoration" ("underline"/"none").
class StyleSheet {
public:
    void setStyle(const std::string& selector, const std::map<std::string, std::string>& properties);
    // The format a selector gives, as far as the style sheet can express it.
    TextFormat formatFor(const std::string& selector) const;
    bool has(const std::string& selector) const { return styles_.count(selector) != 0; }
    void clear() { styles_.clear(); }

private:
    std::map<std::string, std::map<std::string, std::string>> styles_;
};

// "#rrggbb", "0xrrggbb" or "rrggbb"; nullopt when malformed.
std::optional<uint32_t> parseColor(const std::string& text);

} // namespace rt
