#include "runtime/render/detail/SvgStyle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "runtime/render/detail/SvgColor.h"
#include "runtime/render/detail/SvgPath.h"

namespace rt::detail::svg {

namespace {


bool parseNumber(std::string_view text, double& out) {
    NumberReader in(text);
    return in.number(out) && in.atEnd();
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
    std::vector<double> dashes; // set only when all of it reads: Cairo refuses a list of zeros
    if (text != "none") {
        NumberReader in(text);
        double v;
        while (in.number(v)) {
            if (v < 0) return false;
            dashes.push_back(v);
            if (in.peek() == '%' || in.peek() == 'p') return false; // units on dashes: not in our art
        }
        if (!in.atEnd()) return false;
        if (dashes.size() % 2) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
        if (std::all_of(dashes.begin(), dashes.end(), [](double d) { return d == 0; })) dashes.clear();
    }
    out = std::move(dashes);
    return true;
}

cairo_fill_rule_t fillRuleOf(std::string_view v, bool& ok) {
    ok = v == "nonzero" || v == "evenodd";
    return v == "evenodd" ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// "inherit": the parent's value of that one property.
bool inheritProperty(Style& s, const Style& parent, std::string_view name) {
    if (name == "fill") s.fill = parent.fill;
    else if (name == "stroke") s.stroke = parent.stroke;
    else if (name == "fill-opacity") s.fillOpacity = parent.fillOpacity;
    else if (name == "stroke-opacity") s.strokeOpacity = parent.strokeOpacity;
    else if (name == "opacity") s.opacity = parent.opacity;
    else if (name == "fill-rule") s.fillRule = parent.fillRule;
    else if (name == "clip-rule") s.clipRule = parent.clipRule;
    else if (name == "stroke-width") s.strokeWidth = parent.strokeWidth;
    else if (name == "stroke-miterlimit") s.miterLimit = parent.miterLimit;
    else if (name == "stroke-dashoffset") s.dashOffset = parent.dashOffset;
    else if (name == "stroke-dasharray") s.dashes = parent.dashes;
    else if (name == "stroke-linecap") s.lineCap = parent.lineCap;
    else if (name == "stroke-linejoin") s.lineJoin = parent.lineJoin;
    else if (name == "paint-order") s.strokeFirst = parent.strokeFirst;
    else if (name == "clip-path") s.clipPath = parent.clipPath;
    else if (name == "color") s.currentColor = parent.currentColor;
    else if (name == "font-family") s.fontFamily = parent.fontFamily;
    else if (name == "font-size") s.fontSize = parent.fontSize;
    else if (name == "font-weight") s.fontWeight = parent.fontWeight;
    else if (name == "text-anchor") s.textAnchor = parent.textAnchor;
    return true;
}




} // namespace

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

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

bool parseUnit(std::string_view text, double& out) {
    Length l;
    if (!parseLength(text, l)) return false;
    out = std::clamp(l.value, 0.0, 1.0);
    return true;
}

bool setProperty(Style& s, const Style& parent, std::string_view name, std::string_view value) {
    value = trim(value);
    if (value == "inherit") return inheritProperty(s, parent, name);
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

bool isProperty(std::string_view name) {
    static constexpr const char* kProperties[] = {
        "fill", "stroke", "fill-opacity", "stroke-opacity", "opacity", "fill-rule", "clip-rule", "stroke-width",
        "stroke-miterlimit", "stroke-dashoffset", "stroke-dasharray", "stroke-linecap", "stroke-linejoin",
        "paint-order", "clip-path", "color", "font-family", "font-size", "font-weight", "text-anchor"};
    return std::any_of(std::begin(kProperties), std::end(kProperties), [&](const char* p) { return name == p; });
}

bool isIgnoredProperty(std::string_view name) {
    static constexpr const char* kIgnored[] = {"mask", "filter", "marker-start", "marker-mid", "marker-end",
                                               "marker", "display", "visibility", "mix-blend-mode"};
    return std::any_of(std::begin(kIgnored), std::end(kIgnored), [&](const char* p) { return name == p; });
}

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

} // namespace rt::detail::svg
