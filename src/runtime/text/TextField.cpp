/*
 * Holds a text as UTF-8 with one full format per code point, and turns it into a Pango layout for
 * measuring, scrolling, hit tests and painting. Setters that affect the layout end in changed(),
 * which marks it dirty, takes a new version and fits the box if auto-size is on. Queries go
 * through layout(), which rebuilds when needed and reports the use to the shared TextLayouts.
 * Pango counts in bytes and its own units, so indices and lengths are converted on the way in and
 * out. A press and a click on the same link end in a TextEvent.
 */
#include "runtime/text/TextField.h"
#include "runtime/text/TextLayouts.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "runtime/core/Event.h"
#include "runtime/text/Fonts.h"
#include "runtime/text/Html.h"

namespace rt {

namespace {

constexpr double PS = PANGO_SCALE;

// One count for every field, so that a new field never repeats a version an old one had.
unsigned long nextLayoutVersion() {
    static std::atomic<unsigned long> last{0};
    // The increment is atomic, so two threads cannot draw the same number. The first version is 1.
    return ++last;
}

// Pixels to layout units; out-of-range values (a box of 1e300 px) are held where int holds them.
int pangoUnits(double px) {
    // clamp lets NaN through, and casting that to int is undefined, so non-finite input becomes 0.
    // That includes infinity, which does not go to the limit.
    if (!std::isfinite(px)) return 0;
    return static_cast<int>(std::clamp(px * PS, -1e9, 1e9));
}

// The CJK face that matches a language, so that Han characters get the regional forms.
const char* cjkFamilyFor(const std::string& lang) {
    std::string l = lang;
    // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
    // may hold.
    for (auto& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l.rfind("ja", 0) == 0) return "Noto Sans CJK JP";
    if (l.rfind("ko", 0) == 0) return "Noto Sans CJK KR";
    // Must come before the general "zh" test, which would also match these. "zh-TW" and
    // "zh-Hant-HK" stop here, while "zh" and "zh-cn" go on to the SC face.
    if (l == "zh-tw" || l == "zh-hk" || l == "zh-hant" || l.rfind("zh-hant", 0) == 0) return "Noto Sans CJK TC";
    if (l.rfind("zh", 0) == 0) return "Noto Sans CJK SC";
    return nullptr;
}

// An empty name and the generic names, serif ones included, give the default face; other names
// pass through unchanged.
std::string familyFor(const std::string& font) {
    if (font.empty() || font == "_sans" || font == "sans-serif" || font == "sans" || font == "_serif" || font == "serif")
        return DEFAULT_FONT;
    return font;
}

// Takes 0xRRGGBB and ignores the top byte: 0xFF8000 gives red 1.0, green about 0.5, blue 0.
void setColor(cairo_t* cr, uint32_t c) {
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

// Code point offsets and Pango both need well-formed UTF-8. Bad bytes become U+FFFD, so the result
// may differ in length from the input: count characters only after this call.
std::string validUtf8(const std::string& s) {
    if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return s;
    gchar* fixed = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
    std::string out(fixed);
    g_free(fixed);
    return out;
}

// The face of a format; `cjk` (may be null) is the fallback family for the field's language.
PangoFontDescription* describe(const TextFormat& f, const char* cjk) {
    // The caller owns the result and must free it.
    PangoFontDescription* d = pango_font_description_new();
    std::string family = familyFor(f.font.value_or(DEFAULT_FONT));
    // Pango tries a comma-separated family list in order, so the chosen font keeps the characters
    // it has and the CJK face fills in the rest.
    if (cjk) family += std::string(",") + cjk;
    pango_font_description_set_family(d, family.c_str());
    // An absolute size is in pixels, not points, so the screen's DPI does not change it. A size of
    // 0 is raised to 1, and NaN becomes 12.
    pango_font_description_set_absolute_size(d, pangoUnits(textPixels(f.size.value_or(12), 1, 12)));
    pango_font_description_set_weight(d, f.bold.value_or(false) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, f.italic.value_or(false) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

} // namespace

TextField::TextField() : InteractiveObject(DisplayKind::Text), layoutVersion_(nextLayoutVersion()) {
    // The default format is still empty here, so this fills it with the built-in values.
    defaultFormat_ = resolved({});
}

TextField::~TextField() {
    TextLayouts::shared().forget(*this);
    dropLayout();
}

void TextField::dropLayout() const {
    if (layout_) g_object_unref(layout_);
    // A null pointer makes layout() build again even when dirty_ is false. The version stays,
    // since the text will look the same.
    layout_ = nullptr;
}

// Layers three sources, later ones winning where they are set: built-in values, the field's
// default, then `f`. With a default size of 20 and only bold set in `f`, the result is 20 px bold.
// A url can come only from `f`.
TextFormat TextField::resolved(const TextFormat& f) const {
    TextFormat r;
    r.font = DEFAULT_FONT;
    r.size = 12;
    r.color = 0x000000;
    r.bold = false;
    r.italic = false;
    r.underline = false;
    r.align = TextAlign::Left;
    r.leading = 0;
    r.merge(defaultFormat_);
    r.url.reset();
    r.merge(f);
    return r;
}

// Text, formats and byte offsets change together here, because the rest of the class uses one
// character index for both vectors.
void TextField::replaceAll(std::string text, std::vector<TextFormat> formats) {
    text_ = std::move(text);
    formats_ = std::move(formats);
    charBytes_ = codePointOffsets(text_);
    // Keeps exactly one format per code point, whatever count the caller passed; extra characters
    // get the default.
    formats_.resize(charBytes_.size(), defaultFormat_);
    scrollV_ = 1;
    changed();
    if (std::any_of(formats_.begin(), formats_.end(), [](const TextFormat& f) { return f.url.has_value(); }))
        ensureLinkListener();
}

void TextField::setText(const std::string& text) {
    std::string t = validUtf8(text);
    std::vector<TextFormat> formats(codePointOffsets(t).size(), defaultFormat_);
    replaceAll(std::move(t), std::move(formats));
}

void TextField::appendText(const std::string& text) {
    std::string t = validUtf8(text);
    auto formats = formats_;
    // Appended text continues the look of the last character rather than the default, but does not
    // extend its link.
    TextFormat last = formats.empty() ? defaultFormat_ : formats.back();
    last.url.reset();
    formats.insert(formats.end(), codePointOffsets(t).size(), last);
    replaceAll(text_ + t, std::move(formats));
}

void TextField::setHtmlText(const std::string& html) {
    StyledText parsed = parseHtml(validUtf8(html), defaultFormat_, multiline_);
    // The parser may leave fields unset, while stored formats must be complete.
    for (auto& f : parsed.formats) f = resolved(f);
    replaceAll(std::move(parsed.text), std::move(parsed.formats));
}

std::string TextField::htmlText() const {
    StyledText st{text_, formats_};
    return toHtml(st);
}

void TextField::setDefaultTextFormat(const TextFormat& format) {
    TextFormat merged = defaultFormat_;
    merged.merge(format);
    merged.url.reset();
    defaultFormat_ = merged;
    // Fills whatever is still unset, so the default format is complete too.
    defaultFormat_ = resolved({});
    // Existing characters keep their own formats, so only an empty field, measured with the
    // default format, needs a new layout.
    if (text_.empty()) changed();
}

void TextField::setTextFormat(const TextFormat& format, int begin, int end) {
    int n = length();
    if (begin < 0) {
        begin = 0;
        end = n;
    } else if (end < 0) {
        end = begin + 1;
    }
    begin = std::clamp(begin, 0, n);
    // The lower bound is `begin`, so the range is never reversed. With 5 characters, (3, 99)
    // becomes [3, 5) and (9, 12) becomes the empty [5, 5).
    end = std::clamp(end, begin, n);
    // Unset fields of `format` leave the characters as they are, so this cannot remove a link.
    for (int i = begin; i < end; ++i) formats_[static_cast<size_t>(i)].merge(format);
    changed();
    if (format.url) ensureLinkListener();
}

TextFormat TextField::getTextFormat(int begin, int end) const {
    int n = length();
    if (n == 0) return defaultFormat_;
    if (begin < 0) {
        begin = 0;
        end = n;
    } else if (end < 0) {
        end = begin + 1;
    }
    begin = std::clamp(begin, 0, n - 1);
    // Unlike in setTextFormat, at least one character is always read: with 5 characters, (9, 12)
    // becomes [4, 5).
    end = std::clamp(end, begin + 1, n);
    TextFormat common = formats_[static_cast<size_t>(begin)];
    for (int i = begin + 1; i < end; ++i) common.intersect(formats_[static_cast<size_t>(i)]);
    return common;
}

// The link style is read when the layout is built and not stored in the formats, so a new sheet
// restyles text already set. Later edits to the shared sheet show only after the next rebuild.
void TextField::setStyleSheet(std::shared_ptr<StyleSheet> sheet) {
    styleSheet_ = std::move(sheet);
    changed();
}

void TextField::setWidth(double v) {
    // With the arguments in this order, NaN gives 0 just as negative values do. If auto-size is on
    // without word wrap, changed() then replaces this width by the fitted one.
    width_ = std::max(0.0, v);
    changed();
}

void TextField::setHeight(double v) {
    height_ = std::max(0.0, v);
    changed();
}

void TextField::setWordWrap(bool v) {
    wordWrap_ = v;
    changed();
}

// Read when HTML is parsed, so it affects the next setHtmlText and not the present layout.
void TextField::setMultiline(bool v) { multiline_ = v; }

void TextField::setAutoSize(TextAutoSize v) {
    autoSize_ = v;
    changed();
}

bool TextField::bold() const { return defaultFormat_.bold.value_or(false); }
bool TextField::italic() const { return defaultFormat_.italic.value_or(false); }
double TextField::size() const { return defaultFormat_.size.value_or(12); }
uint32_t TextField::textColor() const { return defaultFormat_.color.value_or(0); }
TextAlign TextField::align() const { return defaultFormat_.align.value_or(TextAlign::Left); }
std::string TextField::font() const { return defaultFormat_.font.value_or(DEFAULT_FONT); }

// Sets one field in the default format, for later text, and then in every present character. Both
// calls are needed, as the first leaves existing text alone.
#define RT_TEXT_SHORTCUT(setter, field, type)   \
    void TextField::setter(type v) {            \
        TextFormat f;                           \
        f.field = v;                            \
        setDefaultTextFormat(f);                \
        setTextFormat(f);                       \
    }
RT_TEXT_SHORTCUT(setBold, bold, bool)
RT_TEXT_SHORTCUT(setItalic, italic, bool)
RT_TEXT_SHORTCUT(setSize, size, double)
RT_TEXT_SHORTCUT(setTextColor, color, uint32_t)
RT_TEXT_SHORTCUT(setAlign, align, TextAlign)
RT_TEXT_SHORTCUT(setFont, font, const std::string&)
#undef RT_TEXT_SHORTCUT

void TextField::setLang(const std::string& v) {
    lang_ = v;
    changed();
}

void TextField::changed() {
    // Must be set before applyAutoSize, which measures through layout() and would otherwise get
    // the old extents.
    dirty_ = true;
    layoutVersion_ = nextLayoutVersion();
    applyAutoSize();
}

void TextField::applyAutoSize() {
    if (autoSize_ == TextAutoSize::None) return;
    double w = textWidth() + 2 * GUTTER;
    double h = textHeight() + 2 * GUTTER;
    // With word wrap the width is an input to the layout, so only the height is fitted.
    if (!wordWrap_) {
        double dx = 0;
        // Moves the field so that its centre or right edge stays put: going from 100 to 60 wide
        // shifts x by 20 or 40. That shift is in the field's own space, hence the scale below.
        if (autoSize_ == TextAutoSize::Center) dx = (width_ - w) / 2;
        else if (autoSize_ == TextAutoSize::Right) dx = width_ - w;
        if (dx != 0) setX(x() + dx * scaleX());
        width_ = w; // no wrap width: the layout does not change
    }
    height_ = h;
}

// The pointer is borrowed, and dropLayout() can free it. Ask again for each query instead of
// storing it.
PangoLayout* TextField::layout() const {
    if (dirty_ || !layout_) buildLayout();
    TextLayouts::shared().used(*this, TextLayouts::estimate(text_.size()));
    return layout_;
}

void TextField::buildLayout() const {
    ensureFontConfig();
    if (!layout_) layout_ = TextLayouts::shared().newLayout();
    dirty_ = false;
    const char* cjk = cjkFamilyFor(lang_);
    // Attributes of an earlier text would survive set_text: drop them first.
    pango_layout_set_attributes(layout_, nullptr);
    pango_layout_set_text(layout_, text_.data(), static_cast<int>(text_.size()));
    // Applies where no run does, above all to an empty text, whose line height comes from the
    // default format.
    PangoFontDescription* base = describe(defaultFormat_, cjk);
    pango_layout_set_font_description(layout_, base);
    pango_font_description_free(base);
    PangoAttrList* attrs = runAttributes(cjk);
    pango_layout_set_attributes(layout_, attrs);
    // The layout holds its own reference, so ours is released.
    pango_attr_list_unref(attrs);
    applyParagraph();
}

// One run of attributes per stretch of characters with the same format.
PangoAttrList* TextField::runAttributes(const char* cjk) const {
    TextFormat linkStyle = styleSheet_ ? styleSheet_->formatFor("a") : TextFormat{};
    PangoAttrList* attrs = pango_attr_list_new();
    // Without explicit indices the attribute covers the whole text.
    if (!lang_.empty()) pango_attr_list_insert(attrs, pango_attr_language_new(pango_language_from_string(lang_.c_str())));
    size_t i = 0;
    while (i < formats_.size()) {
        size_t j = i + 1;
        while (j < formats_.size() && formats_[j] == formats_[i]) ++j;
        TextFormat f = formats_[i];
        // Changes a copy only, so getTextFormat and htmlText do not see the style sheet's look.
        if (f.url) f.merge(linkStyle);
        guint b0 = static_cast<guint>(charBytes_[i]);
        // charBytes_ has no end entry, so the last run ends at the text size. For "aé" plain and
        // "b" bold the offsets are 0, 1, 3 and the runs are bytes 0-3 and 3-4.
        guint b1 = static_cast<guint>(j < charBytes_.size() ? charBytes_[j] : text_.size());
        auto add = [&](PangoAttribute* a) {
            a->start_index = b0;
            a->end_index = b1;
            // The list takes ownership of the attribute.
            pango_attr_list_insert(attrs, a);
        };
        PangoFontDescription* d = describe(f, cjk);
        add(pango_attr_font_desc_new(d));
        pango_font_description_free(d);
        uint32_t c = f.color.value_or(0);
        // Pango colours have 16 bits per channel; times 257 maps 0xFF to exactly 0xFFFF.
        add(pango_attr_foreground_new(static_cast<guint16>(((c >> 16) & 0xFF) * 257),
                                      static_cast<guint16>(((c >> 8) & 0xFF) * 257),
                                      static_cast<guint16>((c & 0xFF) * 257)));
        if (f.underline.value_or(false)) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        i = j;
    }
    return attrs;
}

// Wrapping, alignment and leading: the paragraph takes them from the first character.
void TextField::applyParagraph() const {
    if (wordWrap_) {
        // A 100 px box wraps at 96. The floor of 1 px matters for boxes narrower than the gutters,
        // as a negative width would turn wrapping off.
        pango_layout_set_width(layout_, pangoUnits(std::max(1.0, width_ - 2 * GUTTER)));
        // Breaks between words, and inside a word only when it does not fit on a line.
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    } else {
        pango_layout_set_width(layout_, -1);
    }
    const TextFormat& first = formats_.empty() ? defaultFormat_ : formats_.front();
    TextAlign align = first.align.value_or(TextAlign::Left);
    pango_layout_set_justify(layout_, align == TextAlign::Justify);
    pango_layout_set_alignment(layout_, align == TextAlign::Center  ? PANGO_ALIGN_CENTER
                                        : align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                    : PANGO_ALIGN_LEFT);
    pango_layout_set_spacing(layout_, pangoUnits(textPixels(first.leading.value_or(0), -kMaxTextPixels, 0)));
}

double TextField::textWidth() const {
    PangoRectangle logical;
    pango_layout_get_extents(layout(), nullptr, &logical);
    // An empty text has no width but still one line of height, so textHeight has no such case.
    return text_.empty() ? 0 : logical.width / PS;
}

double TextField::textHeight() const {
    PangoRectangle logical;
    pango_layout_get_extents(layout(), nullptr, &logical);
    return logical.height / PS;
}

int TextField::numLines() const { return pango_layout_get_line_count(layout()); }

// A line runs to the start of the next one, so its line break (if any) belongs to it.
static std::pair<size_t, size_t> lineBytes(PangoLayout* layout, int lineIndex, size_t textSize) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, lineIndex);
    // An index out of range gives an empty range, hence an empty line text and length 0.
    if (!line) return {textSize, textSize};
    PangoLayoutLine* next = pango_layout_get_line_readonly(layout, lineIndex + 1);
    size_t end = next ? static_cast<size_t>(next->start_index) : textSize;
    return {static_cast<size_t>(line->start_index), end};
}

std::string TextField::getLineText(int lineIndex) const {
    auto [begin, end] = lineBytes(layout(), lineIndex, text_.size());
    return text_.substr(begin, end - begin);
}

int TextField::getLineLength(int lineIndex) const {
    auto [begin, end] = lineBytes(layout(), lineIndex, text_.size());
    return charOfByte(end) - charOfByte(begin);
}

int TextField::getLineIndexOfChar(int charIndex) const {
    if (charIndex < 0 || charIndex >= length()) return -1;
    int line = 0, x = 0;
    // FALSE asks for the character's leading edge; the x result is not used.
    pango_layout_index_to_line_x(layout(), static_cast<int>(byteOfChar(charIndex)), FALSE, &line, &x);
    return line;
}

size_t TextField::byteOfChar(int charIndex) const {
    if (charIndex < 0) return 0;
    if (static_cast<size_t>(charIndex) >= charBytes_.size()) return text_.size();
    return charBytes_[static_cast<size_t>(charIndex)];
}

int TextField::charOfByte(size_t byte) const {
    // For offsets 0, 1, 3 in a 4-byte text, byte 3 gives character 2 and byte 4 gives 3, the
    // length.
    return static_cast<int>(std::lower_bound(charBytes_.begin(), charBytes_.end(), byte) - charBytes_.begin());
}

double TextField::lineTop(int line) const {
    PangoLayoutIter* iter = pango_layout_get_iter(layout());
    double top = 0;
    int index = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        if (index == line) {
            top = logical.y / PS;
            break;
        }
        // Remembers the bottom of the line just passed, so an index past the last line returns the
        // end of the text.
        top = (logical.y + logical.height) / PS;
        ++index;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return top;
}

Point TextField::layoutOrigin() const {
    double shift = 0;
    // Without a wrap width Pango aligns lines only against the widest one, so the block is placed
    // in the box here. For a 100 px box and 40 px of text, 56 are free: the shift is 28 for
    // centre, 56 for right.
    if (!wordWrap_) {
        PangoRectangle logical;
        pango_layout_get_extents(layout(), nullptr, &logical);
        double free = width_ - 2 * GUTTER - logical.width / PS;
        switch (pango_layout_get_alignment(layout())) {
        case PANGO_ALIGN_CENTER: shift = free / 2; break;
        case PANGO_ALIGN_RIGHT: shift = free; break;
        default: break;
        }
    }
    // Brings the first visible line to the top gutter. With 15 px lines and scrollV 3, the origin
    // is at y -28.
    return {GUTTER + shift, GUTTER - lineTop(scrollV_ - 1)};
}

std::optional<Rectangle> TextField::getCharBoundaries(int charIndex) const {
    if (charIndex < 0 || charIndex >= length()) return std::nullopt;
    PangoRectangle pos;
    pango_layout_index_to_pos(layout(), static_cast<int>(byteOfChar(charIndex)), &pos);
    double x = pos.x / PS, w = pos.width / PS;
    // Right-to-left characters have a negative width measured from their right edge: x 30, width
    // -8 becomes x 22, width 8.
    if (w < 0) {
        x += w;
        w = -w;
    }
    Point o = layoutOrigin();
    return Rectangle{o.x + x, o.y + pos.y / PS, w, pos.height / PS};
}

int TextField::getCharIndexAtPoint(double x, double y) const {
    if (text_.empty()) return -1;
    Point o = layoutOrigin();
    int index = 0, trailing = 0;
    bool inside = pango_layout_xy_to_index(layout(), pangoUnits(x - o.x), pangoUnits(y - o.y), &index, &trailing);
    // Pango still gives the nearest character for a point outside the text, which is not a hit.
    if (!inside) return -1;
    int c = charOfByte(static_cast<size_t>(index));
    // Callers index formats_ with the result, so the end position must not get out.
    return c < length() ? c : -1;
}

void TextField::setScrollV(int line) {
    scrollV_ = std::clamp(line, 1, maxScrollV());
}

int TextField::maxScrollV() const {
    int lines = numLines();
    double inner = height_ - 2 * GUTTER;
    double bottom = textHeight();
    // Finds the first line from which the rest fits, with half a pixel of tolerance. Five 15 px
    // lines in a 49 px box have 45 px of room, so the answer is 3. If not even the last line fits,
    // it is the last.
    for (int s = 1; s <= lines; ++s)
        if (bottom - lineTop(s - 1) <= inner + 0.5) return s;
    return lines;
}

int TextField::bottomScrollV() const {
    int lines = numLines();
    // The lower edge of the visible part, in layout coordinates.
    double limit = lineTop(scrollV_ - 1) + height_ - 2 * GUTTER + 0.5;
    int last = scrollV_;
    for (int l = scrollV_; l <= lines; ++l) {
        // Lines count from 1 here and from 0 in lineTop, so lineTop(l) is where line l ends.
        double bottom = l < lines ? lineTop(l) : textHeight();
        if (bottom <= limit) last = l;
        else break;
    }
    return last;
}

int TextField::unknownGlyphsCount() const { return pango_layout_get_unknown_glyphs_count(layout()); }

Rectangle TextField::contentBounds() const { return {0, 0, width_, height_}; }

bool TextField::hitTestContent(const Point& local) const { return contentBounds().contains(local.x, local.y); }

uint64_t TextField::contentKey() const {
    // The layout's version, and what painting reads besides the layout.
    uint64_t key = layoutVersion_;
    auto mix = [&key](uint64_t v) { key = (key ^ v) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull; };
    mix(std::bit_cast<uint64_t>(width_));
    mix(std::bit_cast<uint64_t>(height_));
    mix(static_cast<uint64_t>(scrollV_));
    // Needed besides the version, because a new default colour on a non-empty text does not take a
    // new one.
    mix(textColor());
    mix(uint64_t{border_} << 32 | borderColor_);
    mix(uint64_t{background_} << 32 | backgroundColor_);
    // Zero is never returned.
    return key ? key : 1;
}

void TextField::paintContent(cairo_t* cr, double) const {
    cairo_save(cr);
    if (background_) {
        cairo_rectangle(cr, 0, 0, width_, height_);
        setColor(cr, backgroundColor_);
        cairo_fill(cr);
    }
    if (border_) {
        // A 1 px line is centred on its path, so the half-pixel inset fills whole pixels and keeps
        // the border inside the box.
        cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, width_ - 1), std::max(0.0, height_ - 1));
        cairo_set_line_width(cr, 1);
        setColor(cr, borderColor_);
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, 0, 0, width_, height_);
    // Hides lines scrolled out or too long for the box. It also clears the current path, so the
    // move to the text origin has to follow it.
    cairo_clip(cr);
    Point o = layoutOrigin();
    cairo_move_to(cr, o.x, o.y);
    setColor(cr, textColor());
    pango_cairo_show_layout(cr, layout());
    cairo_restore(cr);
}

void TextField::ensureLinkListener() {
    // Does nothing until a shared_ptr owns the field. The flag then stays false, so the next link
    // set tries again; once true, it prevents a second pair of listeners.
    if (linkListener_ || weak_from_this().expired()) return;
    linkListener_ = true;
    addEventListener(MouseEvent::MOUSE_DOWN, Listener(this, &TextField::onMouseDown));
    addEventListener(MouseEvent::CLICK, Listener(this, &TextField::onClick));
}

std::string TextField::linkAtStagePoint(double stageX, double stageY) const {
    Point local = globalToLocal({stageX, stageY});
    // Text outside the box is clipped when painted but still in the layout, so the box is tested
    // first.
    if (!hitTestContent(local)) return {};
    int c = getCharIndexAtPoint(local.x, local.y);
    if (c < 0) return {};
    return formats_[static_cast<size_t>(c)].url.value_or("");
}

void TextField::onMouseDown(MouseEvent& e) { pressedLink_ = linkAtStagePoint(e.stageX(), e.stageY()); }

void TextField::onClick(MouseEvent& e) {
    std::string link = linkAtStagePoint(e.stageX(), e.stageY());
    // Compares urls, not characters: press and release may fall on different letters of a link.
    bool same = !link.empty() && link == pressedLink_;
    // Cleared before dispatching, so each event needs a new press.
    pressedLink_.clear();
    if (!same) return;
    static const std::string prefix = "event:";
    if (link.rfind(prefix, 0) != 0) return; // other targets are only kept, never opened from here
    TextEvent event(TextEvent::LINK, link.substr(prefix.size()));
    dispatchEvent(event);
}

} // namespace rt
