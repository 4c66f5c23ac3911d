/*
 * Converts between simple HTML and text that carries one format per code point. parseHtml() lets
 * libxml2 build a tree, and Walker goes down it, handing each level a copy of the format changed
 * by its tag. toHtml() goes the other way, wrapping each run of equal formats in tags. Both rely
 * on codePointOffsets() to keep text and formats in step.
 */
#include "runtime/text/Html.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>

namespace rt {

// Gives the byte where each code point starts, by skipping UTF-8 continuation bytes (binary
// 10xxxxxx). For "aéb" the result is 0, 1, 3, because é takes two bytes.
std::vector<size_t> codePointOffsets(const std::string& utf8) {
    std::vector<size_t> offsets;
    for (size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) offsets.push_back(i);
    return offsets;
}

void StyledText::append(const std::string& utf8, const TextFormat& format) {
    text += utf8;
    // Adds one format per code point, not per byte. Code that changes the text by other means must
    // keep this balance, since toHtml() indexes formats by code point.
    formats.insert(formats.end(), codePointOffsets(utf8).size(), format);
}

namespace {

// A missing attribute and an empty one both give an empty string. libxml2 returns a copy that has
// to be freed here.
std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Walker {
    StyledText out;
    bool multiline;
    // A paragraph's break waits until more content follows, so the last paragraph leaves no
    // trailing newline and nested blocks give one break, not several. "<p>a</p><p>b</p>" becomes
    // "a\nb".
    bool pendingParagraphBreak = false;

    void text(const std::string& s, const TextFormat& f) {
        if (s.empty()) return;
        flushBreak(f);
        out.append(s, f);
    }
    void lineBreak(const TextFormat& f) {
        // In single-line mode line and paragraph breaks are dropped.
        if (multiline) out.append("\n", f);
    }
    void flushBreak(const TextFormat& f) {
        if (pendingParagraphBreak) {
            pendingParagraphBreak = false;
            lineBreak(f);
        }
    }

    void walk(xmlNode* first, const TextFormat& format) {
        for (xmlNode* n = first; n; n = n->next) {
            if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
                if (n->content) text(reinterpret_cast<const char*>(n->content), format);
                continue;
            }
            if (n->type != XML_ELEMENT_NODE) continue;
            std::string tag = lower(reinterpret_cast<const char*>(n->name));
            // A copy, so a tag's changes reach its children but not its siblings.
            TextFormat f = format;
            if (tag == "script" || tag == "style" || tag == "head") continue;
            if (tag == "br") {
                // A waiting paragraph break comes first, so "<p>a</p><br>b" gets two newlines.
                flushBreak(f);
                lineBreak(f);
                continue;
            }
            if (tag == "b" || tag == "strong") f.bold = true;
            else if (tag == "i" || tag == "em") f.italic = true;
            else if (tag == "u") f.underline = true;
            else if (tag == "a") {
                std::string href = attribute(n, "href");
                // A link without a target keeps the url of an enclosing one.
                if (!href.empty()) f.url = href;
            } else if (tag == "font") {
                if (auto c = parseColor(attribute(n, "color"))) f.color = *c;
                std::string size = attribute(n, "size");
                if (!size.empty()) {
                    char* end = nullptr;
                    double v = std::strtod(size.c_str(), &end);
                    // Text that doesn't start with a number leaves the inherited size alone.
                    if (end != size.c_str()) {
                        // A sign makes the size relative. strtod has already applied it, so adding
                        // works both ways: "-2" inside size 20 gives 18, and with no inherited
                        // size 12 is the start.
                        if (size[0] == '+' || size[0] == '-') v += f.size.value_or(12);
                        if (v > 0) f.size = textPixels(v, 1, 12);
                    }
                }
                std::string face = attribute(n, "face");
                if (!face.empty()) f.font = face;
            }
            bool block = tag == "p" || tag == "li" || tag == "div";
            if (block) {
                std::string align = lower(attribute(n, "align"));
                if (align == "center") f.align = TextAlign::Center;
                else if (align == "right") f.align = TextAlign::Right;
                else if (align == "left") f.align = TextAlign::Left;
                else if (align == "justify") f.align = TextAlign::Justify;
                // Text before the block is set apart from it, but a block at the very start adds
                // no break.
                if (!out.text.empty()) pendingParagraphBreak = true;
            }
            walk(n->children, f);
            if (block && !out.text.empty()) pendingParagraphBreak = true;
        }
    }
};

// Quotes are escaped as well because the result is also used inside attribute values.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string colorText(uint32_t c) {
    // Exactly room for "#", six digits and the terminator. The mask drops higher bits, which would
    // otherwise print more digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", c & 0xFFFFFF);
    return buf;
}

} // namespace

StyledText parseHtml(const std::string& html, const TextFormat& base, bool multiline) {
    Walker walker;
    walker.multiline = multiline;
    if (html.empty()) return walker.out;
    // A wrapping element keeps the parser from inventing paragraphs around loose text.
    std::string doc = "<html><body><div>" + html + "</div></body></html>";
    htmlDocPtr tree = htmlReadMemory(doc.data(), static_cast<int>(doc.size()), nullptr, "UTF-8",
                                     HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                         HTML_PARSE_NONET);
    if (!tree) return walker.out;
    xmlNode* root = xmlDocGetRootElement(tree);
    if (root) {
        // Skip the wrapping div itself so that it adds no paragraph break.
        xmlNode* body = nullptr;
        for (xmlNode* n = root->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && lower(reinterpret_cast<const char*>(n->name)) == "body") body = n;
        xmlNode* start = body ? body->children : root->children;
        // The wrapper is skipped only when it stands alone. Markup with a stray closing div can
        // leave siblings beside it, and then everything in the body is walked.
        if (start && start->type == XML_ELEMENT_NODE && !start->next &&
            lower(reinterpret_cast<const char*>(start->name)) == "div")
            start = start->children;
        walker.walk(start, base);
    }
    // The walker has copied all it needs into strings, so the tree can go.
    xmlFreeDoc(tree);
    return walker.out;
}

std::string toHtml(const StyledText& text) {
    std::string html;
    auto offsets = codePointOffsets(text.text);
    size_t i = 0;
    while (i < offsets.size()) {
        // Extends the run while formats stay equal. If "aé" has one format and "b" another, the
        // first run covers bytes 0 to 3 and the second the rest.
        size_t j = i + 1;
        while (j < offsets.size() && text.formats[j] == text.formats[i]) ++j;
        const TextFormat& f = text.formats[i];
        size_t b0 = offsets[i], b1 = j < offsets.size() ? offsets[j] : text.text.size();
        std::string chunk;
        // Going byte by byte is fine for UTF-8, because the bytes of longer characters never equal
        // the ASCII ones escaped here.
        for (char c : text.text.substr(b0, b1 - b0)) chunk += c == '\n' ? std::string("<br/>") : escape(std::string(1, c));
        // The tags are wrapped from the inside out, with the link innermost and the font tag
        // outermost.
        if (f.url) chunk = "<a href=\"" + escape(*f.url) + "\">" + chunk + "</a>";
        if (f.underline.value_or(false)) chunk = "<u>" + chunk + "</u>";
        if (f.italic.value_or(false)) chunk = "<i>" + chunk + "</i>";
        if (f.bold.value_or(false)) chunk = "<b>" + chunk + "</b>";
        std::string attrs;
        if (f.font) attrs += " face=\"" + escape(*f.font) + "\"";
        if (f.size) attrs += " size=\"" + std::to_string(static_cast<int>(textPixels(*f.size, 1, 12))) + "\"";
        if (f.color) attrs += " color=\"" + colorText(*f.color) + "\"";
        if (!attrs.empty()) chunk = "<font" + attrs + ">" + chunk + "</font>";
        html += chunk;
        i = j;
    }
    return html;
}

} // namespace rt
