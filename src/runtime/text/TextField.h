#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/DisplayObject.h"
#include "runtime/text/TextFormat.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoAttrList PangoAttrList;

namespace rt {

class MouseEvent;

// A text box laid out and drawn with Pango. Character indices count Unicode code points.
// The box (width × height) is the field's own space; text sits 2 px inside it (the gutter).
// Links: characters whose format has a url "event:xyz" raise TextEvent "link" with "xyz" when
// clicked; other urls are only kept (read them with getTextFormat).
class TextField : public InteractiveObject {
public:
    static constexpr double GUTTER = 2;

    TextField();
    ~TextField() override;

    const std::string& text() const { return text_; }
    // Plain text in the default format (earlier formats and links are dropped).
    void setText(const std::string& text);
    void appendText(const std::string& text);
    // A tolerant HTML subset: b, i, u, br, p (align), font (color, size, face), a (href).
    std::string htmlText() const;
    void setHtmlText(const std::string& html);
    int length() const { return static_cast<int>(formats_.size()); }

    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    // Used by later setText/htmlText; unset fields fall back to Comfortaa 12 px black, left.
    void setDefaultTextFormat(const TextFormat& format);
    // Applies the set fields of `format` to [begin, end): begin -1 means every character, end -1
    // the single character at begin.
    void setTextFormat(const TextFormat& format, int begin = -1, int end = -1);
    // The fields shared by every character of [begin, end).
    TextFormat getTextFormat(int begin = -1, int end = -1) const;

    const std::shared_ptr<StyleSheet>& styleSheet() const { return styleSheet_; }
    void setStyleSheet(std::shared_ptr<StyleSheet> sheet);

    // The box.
    double boxWidth() const { return width_; }
    double boxHeight() const { return height_; }
    // Sets the box, not the scale.
    void setWidth(double v) override;
    void setHeight(double v) override;

    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    bool multiline() const { return multiline_; }
    void setMultiline(bool v);
    TextAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextAutoSize v);
    bool selectable() const { return selectable_; }
    void setSelectable(bool v) { selectable_ = v; }

    // Shortcuts on the default format and on the whole text.
    bool bold() const;
    void setBold(bool v);
    bool italic() const;
    void setItalic(bool v);
    double size() const;
    void setSize(double v);
    uint32_t textColor() const;
    void setTextColor(uint32_t v);
    TextAlign align() const;
    void setAlign(TextAlign v);
    std::string font() const;
    void setFont(const std::string& family);

    // BCP 47 language of the text ("ja", "zh-cn", "ko", "ar"...): picks the right CJK face.
    const std::string& lang() const { return lang_; }
    void setLang(const std::string& v);

    bool border() const { return border_; }
    void setBorder(bool v) { border_ = v; }
    uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(uint32_t v) { borderColor_ = v; }
    bool background() const { return background_; }
    void setBackground(bool v) { background_ = v; }
    uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(uint32_t v) { backgroundColor_ = v; }

    // Metrics of the laid-out text (without the gutter).
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    std::string getLineText(int lineIndex) const;
    int getLineLength(int lineIndex) const;
    int getLineIndexOfChar(int charIndex) const; // -1 when out of range
    // The box of one character in field coordinates (gutter, alignment and scrolling included);
    // nullopt for an index out of range.
    std::optional<Rectangle> getCharBoundaries(int charIndex) const;
    // The character under a point of field coordinates, -1 when none.
    int getCharIndexAtPoint(double x, double y) const;

    // Vertical scrolling by lines, from 1.
    int scrollV() const { return scrollV_; }
    void setScrollV(int line);
    int maxScrollV() const;
    int bottomScrollV() const;

    // Glyphs that no font could draw (0 when every script found a face).
    int unknownGlyphsCount() const;

    Rectangle contentBounds() const override;
    bool hitTestContent(const Point& local) const override;
    void paintContent(cairo_t* cr, double deviceScale) const override;
    uint64_t contentKey() const override;

private:
    friend class TextLayouts;
    void dropLayout() const; // made again when next needed
    TextFormat resolved(const TextFormat& f) const;
    void replaceAll(std::string text, std::vector<TextFormat> formats);
    void changed();
    void applyAutoSize();
    PangoLayout* layout() const; // rebuilt when dirty
    void buildLayout() const;
    PangoAttrList* runAttributes(const char* cjk) const;
    void applyParagraph() const;
    Point layoutOrigin() const;  // where the layout's (0, 0) sits in field coordinates
    double lineTop(int line) const;
    size_t byteOfChar(int charIndex) const;
    int charOfByte(size_t byte) const;
    void ensureLinkListener();
    void onMouseDown(MouseEvent& e);
    void onClick(MouseEvent& e);
    std::string linkAtStagePoint(double stageX, double stageY) const;

    std::string text_;
    std::vector<TextFormat> formats_; // one per code point, fully resolved
    std::vector<size_t> charBytes_;   // byte offset of each code point
    TextFormat defaultFormat_;
    std::shared_ptr<StyleSheet> styleSheet_;
    std::string lang_;
    double width_ = 100, height_ = 100;
    bool wordWrap_ = false, multiline_ = false, selectable_ = true;
    TextAutoSize autoSize_ = TextAutoSize::None;
    bool border_ = false, background_ = false;
    uint32_t borderColor_ = 0x000000, backgroundColor_ = 0xFFFFFF;
    int scrollV_ = 1;
    bool linkListener_ = false;
    std::string pressedLink_;
    mutable PangoLayout* layout_ = nullptr;
    mutable bool dirty_ = true;
    unsigned long layoutVersion_; // changes with the laid-out text, unique in the process
};

} // namespace rt
