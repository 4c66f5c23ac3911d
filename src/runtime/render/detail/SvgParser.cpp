#include "runtime/render/detail/SvgParser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

#include "runtime/core/Error.h"
#include "runtime/render/detail/SvgColor.h"
#include "runtime/render/detail/SvgPath.h"

namespace rt::svg {

std::string Ignored::summary() const {
    std::string text;
    for (const auto& item : what) text += (text.empty() ? "" : ", ") + item;
    return text;
}

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A number with an optional unit; percentages come back as fractions with `percent` set.
bool parseLength(std::string_view text, Length& out) {
    text = trim(text);
    NumberReader in(text);
    double v;
    if (!in.number(v)) return false;
    std::string_view unit = trim(text.substr(in.position()));
    out.percent = false;
    if (unit.empty() || unit == "px") {
        out.value = v;
    } else if (unit == "%") {
        out.value = v / 100;
        out.percent = true;
    } else if (unit == "pt") {
        out.value = v * 4 / 3;
    } else if (unit == "pc") {
        out.value = v * 16;
    } else if (unit == "in") {
        out.value = v * 96;
    } else if (unit == "cm") {
        out.value = v * 96 / 2.54;
    } else if (unit == "mm") {
        out.value = v * 96 / 25.4;
    } else {
        return false;
    }
    return true;
}

bool parseNumber(std::string_view text, double& out) {
    NumberReader in(text);
    return in.number(out) && in.atEnd();
}

// Opacity-like values: a number or a percentage, clamped to [0, 1].
bool parseUnit(std::string_view text, double& out) {
    Length l;
    if (!parseLength(text, l)) return false;
    out = std::clamp(l.value, 0.0, 1.0);
    return true;
}

bool parsePaint(std::string_view text, const Style& parent, Paint& out) {
    text = trim(text);
    if (text == "none") {
        out = {};
        return true;
    }
    if (text == "currentColor") {
        out = {Paint::Solid, parent.currentColor, {}};
        return true;
    }
    if (text.starts_with("url(")) {
        size_t close = text.find(')');
        if (close == std::string_view::npos) return false;
        std::string_view ref = trim(text.substr(4, close - 4));
        if (ref.size() >= 2 && (ref.front() == '"' || ref.front() == '\'')) ref = ref.substr(1, ref.size() - 2);
        if (!ref.starts_with("#")) return false;
        Paint p{Paint::Gradient, {}, std::string(ref.substr(1))};
        // The fallback, when the reference is missing: a colour, else none.
        std::string_view rest = trim(text.substr(close + 1));
        if (auto c = parseColor(rest)) p.color = *c, p.fallbackSolid = true;
        out = p;
        return true;
    }
    if (auto c = parseColor(text)) {
        out = {Paint::Solid, *c, {}};
        return true;
    }
    return false;
}

bool parseDashes(std::string_view text, std::vector<double>& out) {
    text = trim(text);
    out.clear();
    if (text == "none") return true;
    NumberReader in(text);
    double v;
    while (in.number(v)) {
        if (v < 0) return false;
        out.push_back(v);
        if (in.peek() == '%' || in.peek() == 'p') return false; // units on dashes: not in our art
    }
    if (!in.atEnd()) return false;
    if (out.size() % 2) out.insert(out.end(), out.begin(), out.end());
    if (std::all_of(out.begin(), out.end(), [](double d) { return d == 0; })) out.clear();
    return true;
}

cairo_fill_rule_t fillRuleOf(std::string_view v, bool& ok) {
    ok = v == "nonzero" || v == "evenodd";
    return v == "evenodd" ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// Sets one property from its text; false when the value is not understood (the property is then
// left as inherited).
bool setProperty(Style& s, const Style& parent, std::string_view name, std::string_view value) {
    value = trim(value);
    if (value == "inherit") {
        Style keep = s;
        s = parent;
        s.opacity = keep.opacity;
        s.clipPath = keep.clipPath;
        return true;
    }
    bool ok = true;
    if (name == "fill") return parsePaint(value, parent, s.fill);
    if (name == "stroke") return parsePaint(value, parent, s.stroke);
    if (name == "fill-opacity") return parseUnit(value, s.fillOpacity);
    if (name == "stroke-opacity") return parseUnit(value, s.strokeOpacity);
    if (name == "opacity") return parseUnit(value, s.opacity);
    if (name == "fill-rule") {
        auto r = fillRuleOf(value, ok);
        if (ok) s.fillRule = r;
        return ok;
    }
    if (name == "clip-rule") {
        auto r = fillRuleOf(value, ok);
        if (ok) s.clipRule = r;
        return ok;
    }
    if (name == "stroke-width") {
        Length l;
        if (!parseLength(value, l) || l.value < 0) return false;
        s.strokeWidth = l.value; // percentages of the viewport are not in our art
        return !l.percent;
    }
    if (name == "stroke-miterlimit") return parseNumber(value, s.miterLimit) && s.miterLimit >= 1;
    if (name == "stroke-dashoffset") {
        Length l;
        if (!parseLength(value, l)) return false;
        s.dashOffset = l.value;
        return true;
    }
    if (name == "stroke-dasharray") return parseDashes(value, s.dashes);
    if (name == "stroke-linecap") {
        if (value == "butt") s.lineCap = CAIRO_LINE_CAP_BUTT;
        else if (value == "round") s.lineCap = CAIRO_LINE_CAP_ROUND;
        else if (value == "square") s.lineCap = CAIRO_LINE_CAP_SQUARE;
        else return false;
        return true;
    }
    if (name == "stroke-linejoin") {
        if (value == "miter" || value == "miter-clip") s.lineJoin = CAIRO_LINE_JOIN_MITER;
        else if (value == "round") s.lineJoin = CAIRO_LINE_JOIN_ROUND;
        else if (value == "bevel") s.lineJoin = CAIRO_LINE_JOIN_BEVEL;
        else return false;
        return true;
    }
    if (name == "paint-order") {
        size_t fill = value.find("fill"), stroke = value.find("stroke");
        s.strokeFirst = stroke != std::string_view::npos && (fill == std::string_view::npos || stroke < fill);
        return true;
    }
    if (name == "clip-path") {
        if (value == "none") {
            s.clipPath.clear();
            return true;
        }
        if (!value.starts_with("url(#") || value.back() != ')') return false;
        std::string_view id = trim(value.substr(5, value.size() - 6));
        s.clipPath = std::string(id);
        return true;
    }
    if (name == "color") {
        auto c = parseColor(value);
        if (c) s.currentColor = *c;
        return c.has_value();
    }
    if (name == "font-family") {
        s.fontFamily = std::string(value);
        return true;
    }
    if (name == "font-size") {
        Length l;
        if (parseLength(value, l)) {
            s.fontSize = l.percent ? parent.fontSize * l.value : l.value;
            return true;
        }
        NumberReader in(value);
        double v;
        if (in.number(v) && trim(value.substr(in.position())) == "em") {
            s.fontSize = parent.fontSize * v;
            return true;
        }
        return false;
    }
    if (name == "font-weight") {
        double w;
        if (value == "normal") s.fontWeight = 400;
        else if (value == "bold") s.fontWeight = 700;
        else if (value == "bolder") s.fontWeight = std::min(900, parent.fontWeight + 300);
        else if (value == "lighter") s.fontWeight = std::max(100, parent.fontWeight - 300);
        else if (parseNumber(value, w) && w >= 1 && w <= 1000) s.fontWeight = static_cast<int>(w);
        else return false;
        return true;
    }
    if (name == "text-anchor") {
        if (value == "start") s.textAnchor = Style::Start;
        else if (value == "middle") s.textAnchor = Style::Middle;
        else if (value == "end") s.textAnchor = Style::End;
        else return false;
        return true;
    }
    return true; // a property we do not draw
}

// The properties every element may carry, as attributes or in style="".
bool isProperty(std::string_view name) {
    static constexpr const char* kProperties[] = {
        "fill", "stroke", "fill-opacity", "stroke-opacity", "opacity", "fill-rule", "clip-rule", "stroke-width",
        "stroke-miterlimit", "stroke-dashoffset", "stroke-dasharray", "stroke-linecap", "stroke-linejoin",
        "paint-order", "clip-path", "color", "font-family", "font-size", "font-weight", "text-anchor"};
    return std::any_of(std::begin(kProperties), std::end(kProperties), [&](const char* p) { return name == p; });
}

// Presentation attributes understood but not drawn (said once when they matter).
bool isIgnoredProperty(std::string_view name) {
    static constexpr const char* kIgnored[] = {"mask", "filter", "marker-start", "marker-mid", "marker-end",
                                               "marker", "display", "visibility", "mix-blend-mode"};
    return std::any_of(std::begin(kIgnored), std::end(kIgnored), [&](const char* p) { return name == p; });
}

class Reader {
public:
    Reader(Document& doc, Ignored& ignored) : doc_(doc), ignored_(ignored) {}

    void readRoot(const pugi::xml_node& svg) {
        doc_.root.kind = Node::Group;
        doc_.root.id = svg.attribute("id").value();
        cairo_matrix_init_identity(&doc_.root.transform);
        Style initial;
        computeStyle(svg, initial, doc_.root.style);
        if (!doc_.root.id.empty()) doc_.byId.emplace(doc_.root.id, &doc_.root);
        readChildren(svg, doc_.root, false);
        resolveGradients();
    }

private:
    void computeStyle(const pugi::xml_node& el, const Style& parent, Style& s) {
        s = parent;
        s.opacity = 1;
        s.clipPath.clear();
        // Presentation attributes first, then style="" over them.
        for (auto attr : el.attributes()) {
            std::string_view name = attr.name();
            if (isProperty(name)) {
                if (!setProperty(s, parent, name, attr.value()))
                    ignored_.note(std::string(name) + "=\"" + attr.value() + "\"");
            } else if (isIgnoredProperty(name)) {
                ignored_.note(std::string(name) + "=");
            }
        }
        std::string_view style = el.attribute("style").value();
        while (!style.empty()) {
            size_t end = style.find(';');
            std::string_view decl = style.substr(0, end);
            style = end == std::string_view::npos ? std::string_view{} : style.substr(end + 1);
            size_t colon = decl.find(':');
            if (colon == std::string_view::npos) continue;
            std::string_view name = trim(decl.substr(0, colon)), value = trim(decl.substr(colon + 1));
            if (size_t bang = value.find("!important"); bang != std::string_view::npos) value = trim(value.substr(0, bang));
            if (isProperty(name)) {
                if (!setProperty(s, parent, name, value))
                    ignored_.note("style " + std::string(name) + ": " + std::string(value));
            } else if (isIgnoredProperty(name)) {
                ignored_.note("style " + std::string(name));
            }
        }
    }

    double number(const pugi::xml_node& el, const char* name, double axisSize, double fallback = 0) {
        pugi::xml_attribute attr = el.attribute(name);
        if (!attr) return fallback;
        Length l;
        if (!parseLength(attr.value(), l)) {
            ignored_.note(std::string(name) + "=\"" + attr.value() + "\"");
            return fallback;
        }
        return l.percent ? l.value * axisSize : l.value;
    }
    double width() const { return doc_.viewBoxWidth; }
    double height() const { return doc_.viewBoxHeight; }
    double diagonal() const { return std::sqrt((width() * width() + height() * height()) / 2); }

    // A shape's outline from its attributes; false when the element draws nothing.
    bool shapePath(const pugi::xml_node& el, std::string_view tag, PathData& path) {
        if (tag == "path") {
            std::string error;
            path = parsePathData(el.attribute("d").value(), &error);
            if (!error.empty()) ignored_.note(error);
        } else if (tag == "rect") {
            double w = number(el, "width", width()), h = number(el, "height", height());
            if (w <= 0 || h <= 0) return false;
            bool hasRx = el.attribute("rx"), hasRy = el.attribute("ry");
            double rx = number(el, "rx", width()), ry = number(el, "ry", height());
            if (hasRx && !hasRy) ry = rx;
            if (hasRy && !hasRx) rx = ry;
            path = rectPath(number(el, "x", width()), number(el, "y", height()), w, h, std::max(0.0, rx),
                            std::max(0.0, ry));
        } else if (tag == "circle") {
            double r = number(el, "r", diagonal());
            if (r <= 0) return false;
            path = ellipsePath(number(el, "cx", width()), number(el, "cy", height()), r, r);
        } else if (tag == "ellipse") {
            bool hasRx = el.attribute("rx"), hasRy = el.attribute("ry");
            double rx = number(el, "rx", width()), ry = number(el, "ry", height());
            if (hasRx && !hasRy) ry = rx;
            if (hasRy && !hasRx) rx = ry;
            if (rx <= 0 || ry <= 0) return false;
            path = ellipsePath(number(el, "cx", width()), number(el, "cy", height()), rx, ry);
        } else if (tag == "line") {
            path.moveTo(number(el, "x1", width()), number(el, "y1", height()));
            path.lineTo(number(el, "x2", width()), number(el, "y2", height()));
        } else {
            path = polyPath(el.attribute("points").value(), tag == "polygon");
        }
        return !path.empty();
    }

    std::string collectText(const pugi::xml_node& el) {
        std::string raw;
        for (auto child : el.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                raw += child.value();
            else if (child.type() == pugi::node_element)
                ignored_.note(std::string("<") + child.name() + "> in <text>");
        }
        // xml:space="default": newlines dropped, tabs to spaces, runs of spaces collapsed, ends trimmed.
        std::string text;
        for (char c : raw) {
            if (c == '\n' || c == '\r') continue;
            if (c == '\t') c = ' ';
            if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
            text += c;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    std::unique_ptr<Node> makeNode(const pugi::xml_node& el, Node& parent, Node::Kind kind) {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->parent = &parent;
        node->id = el.attribute("id").value();
        computeStyle(el, parent.style, node->style);
        cairo_matrix_init_identity(&node->transform);
        if (auto t = el.attribute("transform"); t) {
            if (!parseTransform(t.value(), node->transform)) {
                ignored_.note(std::string("transform=\"") + t.value() + "\"");
                cairo_matrix_init_identity(&node->transform);
            }
        }
        return node;
    }

    void readChildren(const pugi::xml_node& el, Node& parent, bool inDefs) {
        for (auto child : el.children()) {
            if (child.type() != pugi::node_element) continue;
            readElement(child, parent, inDefs);
        }
    }

    void readElement(const pugi::xml_node& el, Node& parent, bool inDefs) {
        std::string_view tag = el.name();
        if (tag.starts_with("svg:")) tag.remove_prefix(4);
        if (tag == "linearGradient" || tag == "radialGradient") return readGradient(el, tag == "radialGradient");
        if (tag == "clipPath") {
            auto node = makeNode(el, parent, Node::ClipPath);
            node->clipUserSpace = std::string_view(el.attribute("clipPathUnits").value()) != "objectBoundingBox";
            readChildren(el, *node, false);
            if (!node->id.empty()) doc_.clipPaths.emplace(node->id, node.get());
            doc_.unrendered.push_back(std::move(node));
            return;
        }
        if (tag == "defs") return readChildren(el, parent, true);
        if (tag == "title" || tag == "desc" || tag == "metadata" || tag == "stop") return;
        bool group = tag == "g" || tag == "a";
        bool shape = tag == "path" || tag == "rect" || tag == "circle" || tag == "ellipse" || tag == "line" ||
                     tag == "polyline" || tag == "polygon";
        if (!group && !shape && tag != "text") {
            ignored_.note("<" + std::string(tag) + ">");
            return;
        }
        if (inDefs) {
            // Drawn only through references (<use>), which our art does not have; gradients and
            // clip paths inside are still read.
            if (group) readChildren(el, parent, true);
            return;
        }
        auto node = makeNode(el, parent, group ? Node::Group : shape ? Node::Shape : Node::Text);
        if (shape && !shapePath(el, tag, node->path)) return;
        if (tag == "text") {
            node->x = number(el, "x", width());
            node->y = number(el, "y", height());
            node->text = collectText(el);
            if (node->text.empty()) return;
        }
        if (group) readChildren(el, *node, false);
        if (!node->id.empty()) doc_.byId.emplace(node->id, node.get());
        parent.children.push_back(std::move(node));
    }

    void readGradient(const pugi::xml_node& el, bool radial) {
        Gradient g;
        g.radial = radial;
        for (const char* name : {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy", "gradientUnits",
                                 "gradientTransform", "spreadMethod"})
            if (auto attr = el.attribute(name)) g.attributes.emplace(name, attr.value());
        std::string_view href = el.attribute("xlink:href").value();
        if (href.empty()) href = el.attribute("href").value();
        if (href.starts_with("#")) g.href = std::string(href.substr(1));
        double last = 0;
        for (auto stop : el.children("stop")) {
            Style none;
            Style s;
            computeStyle(stop, none, s);
            GradientStop gs;
            Length offset;
            if (parseLength(stop.attribute("offset").value(), offset)) gs.offset = std::clamp(offset.value, 0.0, 1.0);
            gs.offset = std::max(gs.offset, last);
            last = gs.offset;
            gs.color = {0, 0, 0};
            gs.opacity = 1;
            // stop-color and stop-opacity are not inherited: read them here, style="" winning.
            auto readStopProperty = [&](std::string_view name, std::string_view value) {
                if (name == "stop-color") {
                    if (auto c = parseColor(value)) gs.color = *c;
                    else if (trim(value) == "currentColor") gs.color = s.currentColor;
                    else ignored_.note("stop-color=\"" + std::string(value) + "\"");
                } else if (name == "stop-opacity") {
                    parseUnit(value, gs.opacity);
                }
            };
            for (auto attr : stop.attributes()) readStopProperty(attr.name(), attr.value());
            std::string_view style = stop.attribute("style").value();
            while (!style.empty()) {
                size_t end = style.find(';');
                std::string_view decl = style.substr(0, end);
                style = end == std::string_view::npos ? std::string_view{} : style.substr(end + 1);
                size_t colon = decl.find(':');
                if (colon != std::string_view::npos) readStopProperty(trim(decl.substr(0, colon)), trim(decl.substr(colon + 1)));
            }
            g.stops.push_back(gs);
        }
        std::string id = el.attribute("id").value();
        if (!id.empty()) doc_.gradients.emplace(id, std::move(g));
    }

    // Fills in what each gradient takes from the ones it names, then its own geometry.
    void resolveGradients() {
        for (auto& [id, g] : doc_.gradients) {
            std::set<std::string> seen{id};
            std::string next = g.href;
            bool radial = g.radial;
            while (!next.empty() && seen.insert(next).second) {
                auto found = doc_.gradients.find(next);
                if (found == doc_.gradients.end()) break;
                const Gradient& from = found->second;
                for (const auto& [name, value] : from.attributes) {
                    // Geometry passes only between gradients of one kind; units, transform and spread always.
                    bool geometry = name != "gradientUnits" && name != "gradientTransform" && name != "spreadMethod";
                    if (!geometry || from.radial == radial) g.attributes.emplace(name, value);
                }
                if (g.stops.empty()) g.stops = from.stops;
                next = from.href;
            }
            resolveGeometry(g);
        }
    }

    void resolveGeometry(Gradient& g) {
        g.userSpace = g.attributes["gradientUnits"] == "userSpaceOnUse";
        cairo_matrix_init_identity(&g.transform);
        if (auto t = g.attributes.find("gradientTransform"); t != g.attributes.end())
            if (!parseTransform(t->second, g.transform)) cairo_matrix_init_identity(&g.transform);
        const std::string& spread = g.attributes["spreadMethod"];
        g.extend = spread == "reflect" ? CAIRO_EXTEND_REFLECT : spread == "repeat" ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD;
        auto length = [&](const char* name, const char* fallback) {
            Length l;
            auto found = g.attributes.find(name);
            if (found == g.attributes.end() || !parseLength(found->second, l)) parseLength(fallback, l);
            return l;
        };
        g.x1 = length("x1", "0%");
        g.y1 = length("y1", "0%");
        g.x2 = length("x2", "100%");
        g.y2 = length("y2", "0%");
        g.cx = length("cx", "50%");
        g.cy = length("cy", "50%");
        g.r = length("r", "50%");
        g.fx = g.attributes.count("fx") ? length("fx", "50%") : g.cx;
        g.fy = g.attributes.count("fy") ? length("fy", "50%") : g.cy;
    }

    Document& doc_;
    Ignored& ignored_;
};

} // namespace

bool parseTransform(std::string_view text, cairo_matrix_t& out) {
    cairo_matrix_init_identity(&out);
    NumberReader in(text);
    while (!in.atEnd()) {
        size_t start = in.position();
        while (std::isalpha(static_cast<unsigned char>(in.peek()))) in.advance();
        std::string_view name = text.substr(start, in.position() - start);
        if (in.atEnd() || in.peek() != '(') return false;
        in.advance();
        double v[6];
        int count = 0;
        while (count < 6 && in.number(v[count])) ++count;
        if (in.atEnd() || in.peek() != ')') return false;
        in.advance();
        cairo_matrix_t m;
        if (name == "matrix" && count == 6) {
            cairo_matrix_init(&m, v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (name == "translate" && (count == 1 || count == 2)) {
            cairo_matrix_init_translate(&m, v[0], count == 2 ? v[1] : 0);
        } else if (name == "scale" && (count == 1 || count == 2)) {
            cairo_matrix_init_scale(&m, v[0], count == 2 ? v[1] : v[0]);
        } else if (name == "rotate" && (count == 1 || count == 3)) {
            double a = v[0] * std::numbers::pi / 180;
            cairo_matrix_init_rotate(&m, a);
            if (count == 3) {
                cairo_matrix_t t;
                cairo_matrix_init_translate(&t, v[1], v[2]);
                cairo_matrix_t back;
                cairo_matrix_init_translate(&back, -v[1], -v[2]);
                cairo_matrix_t r = m;
                cairo_matrix_multiply(&m, &back, &r); // back, then rotate
                cairo_matrix_multiply(&m, &m, &t);    // then forth
            }
        } else if (name == "skewX" && count == 1) {
            cairo_matrix_init(&m, 1, 0, std::tan(v[0] * std::numbers::pi / 180), 1, 0, 0);
        } else if (name == "skewY" && count == 1) {
            cairo_matrix_init(&m, 1, std::tan(v[0] * std::numbers::pi / 180), 0, 1, 0, 0);
        } else {
            return false;
        }
        // Later transforms in the list apply first: out = out * m.
        cairo_matrix_multiply(&out, &m, &out);
        in.skipSeparators();
    }
    return true;
}

std::unique_ptr<Document> parseDocument(const std::string& text, const std::string& name, Ignored& ignored) {
    pugi::xml_document xml;
    pugi::xml_parse_result result = xml.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!result)
        throw Error("cannot load SVG " + name + ": " + result.description() + " at byte " +
                    std::to_string(result.offset));
    pugi::xml_node svg = xml.document_element();
    std::string_view root = svg.name();
    if (root != "svg" && root != "svg:svg") throw Error("cannot load SVG " + name + ": the root element is not <svg>");

    auto doc = std::make_unique<Document>();
    // The size: the viewBox, else width and height; each stands in for the other.
    Length w{}, h{};
    bool hasSize = parseLength(svg.attribute("width").value(), w) && parseLength(svg.attribute("height").value(), h) &&
                   !w.percent && !h.percent && w.value > 0 && h.value > 0;
    double box[4];
    NumberReader in(svg.attribute("viewBox").value());
    bool hasViewBox = in.number(box[0]) && in.number(box[1]) && in.number(box[2]) && in.number(box[3]) && box[2] > 0 &&
                      box[3] > 0;
    if (!hasViewBox) {
        if (!hasSize) throw Error("SVG " + name + ": needs a viewBox or a width and height");
        box[0] = box[1] = 0, box[2] = w.value, box[3] = h.value;
    }
    doc->viewBoxX = box[0], doc->viewBoxY = box[1], doc->viewBoxWidth = box[2], doc->viewBoxHeight = box[3];
    Reader(*doc, ignored).readRoot(svg);
    return doc;
}

} // namespace rt::svg
