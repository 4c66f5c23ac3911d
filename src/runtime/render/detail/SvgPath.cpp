/*
 * Builds outlines and reads the number syntax they are written in. PathData holds a list of
 * operations beside one flat list of coordinates; a move or a line takes two, a curve six and a
 * close none, and whatever writes or walks the lists must agree on this. parsePathData drives a
 * NumberReader through path data and reduces it to these four operations, turning arcs and
 * quadratics into cubics. The basic shapes are built in the same form, so appendTo and extents
 * serve them all.
 */
#include "runtime/render/detail/SvgPath.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <cstring>

namespace rt::detail::svg {

void PathData::moveTo(double x, double y) {
    ops.push_back(Move);
    points.insert(points.end(), {x, y});
}
void PathData::lineTo(double x, double y) {
    ops.push_back(Line);
    points.insert(points.end(), {x, y});
}
void PathData::curveTo(double x1, double y1, double x2, double y2, double x, double y) {
    ops.push_back(Curve);
    points.insert(points.end(), {x1, y1, x2, y2, x, y});
}
void PathData::close() { ops.push_back(Close); }

// Adds to the context's current path instead of starting a new one, which lets several outlines be
// joined into one clip.
void PathData::appendTo(cairo_t* cr) const {
    const double* p = points.data();
    for (Op op : ops) {
        switch (op) {
        case Move: cairo_move_to(cr, p[0], p[1]); p += 2; break;
        case Line: cairo_line_to(cr, p[0], p[1]); p += 2; break;
        case Curve: cairo_curve_to(cr, p[0], p[1], p[2], p[3], p[4], p[5]); p += 6; break;
        case Close: cairo_close_path(cr); break;
        }
    }
}

namespace {

// Where a cubic's coordinate (p0, p1, p2, p3) has its extremes inside (0, 1).
int extremes(double p0, double p1, double p2, double p3, double t[2]) {
    // The derivative divided by 3 is a * t * t + b * t + c. For 0, 1, 1, 0 the three are 0, -2 and
    // 1, so the curve turns at t = 0.5. There are at most two roots, hence the size of t.
    double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    int n = 0;
    auto keep = [&](double v) {
        if (v > 0 && v < 1) t[n++] = v;
    };
    // Without a squared term the formula below would divide by 0, so the single root of b * t + c
    // is taken. If b is 0 as well, the coordinate has no turning point.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12) keep(-c / b);
        return n;
    }
    double disc = b * b - 4 * a * c;
    if (disc < 0) return 0;
    double root = std::sqrt(disc);
    keep((-b + root) / (2 * a));
    keep((-b - root) / (2 * a));
    return n;
}

double cubicAt(double p0, double p1, double p2, double p3, double t) {
    double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

} // namespace

// Gives the box of the curve itself, not of its control points: heights of 0, 1, 1, 0 reach only
// 0.75. On false no operation had a point, and the four results are left untouched.
bool PathData::extents(double& x0, double& y0, double& x1, double& y1) const {
    bool any = false;
    auto add = [&](double x, double y) {
        if (!any) {
            x0 = x1 = x, y0 = y1 = y;
            any = true;
        }
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    };
    const double* p = points.data();
    double cx = 0, cy = 0, sx = 0, sy = 0;
    for (Op op : ops) {
        if (op == Close) {
            // Closing takes the current point back to the start of the subpath, and a curve may
            // follow from there without a move.
            cx = sx, cy = sy;
        } else if (op == Move || op == Line) {
            add(p[0], p[1]);
            cx = p[0], cy = p[1];
            if (op == Move) sx = cx, sy = cy;
            p += 2;
        } else if (op == Curve) {
            add(p[4], p[5]);
            double t[2];
            // Turning points are sought in x and then in y. Each gives a point on the curve, so
            // adding both of its coordinates cannot make the box too large.
            for (int i = 0, n = extremes(cx, p[0], p[2], p[4], t); i < n; ++i)
                add(cubicAt(cx, p[0], p[2], p[4], t[i]), cubicAt(cy, p[1], p[3], p[5], t[i]));
            for (int i = 0, n = extremes(cy, p[1], p[3], p[5], t); i < n; ++i)
                add(cubicAt(cx, p[0], p[2], p[4], t[i]), cubicAt(cy, p[1], p[3], p[5], t[i]));
            cx = p[4], cy = p[5];
            p += 6;
        }
    }
    return any;
}

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
} // namespace

// Takes at most one comma per call, so in '1,,2' the second comma makes the reading of the next
// number fail.
void NumberReader::skipSeparators() {
    while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
    }
}

bool NumberReader::atEnd() {
    while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
    return pos_ >= text_.size();
}

// Numbers may touch: '1.5.5' gives 1.5 and 0.5, and '10-5' gives 10 and -5. On failure only the
// separators have been passed.
bool NumberReader::number(double& out) {
    skipSeparators();
    // The longest prefix that is a number: sign, digits, one dot, an exponent with digits.
    size_t i = pos_, n = text_.size();
    if (i < n && (text_[i] == '+' || text_[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text_[i]))) ++i, ++digits;
    if (i < n && text_[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text_[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text_[i] == 'e' || text_[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (text_[j] == '+' || text_[j] == '-')) ++j;
        // An e counts only with digits behind it, so '2em' reads as 2 and leaves 'em' unread.
        if (j < n && std::isdigit(static_cast<unsigned char>(text_[j]))) {
            while (j < n && std::isdigit(static_cast<unsigned char>(text_[j]))) ++j;
            i = j;
        }
    }
    const char* first = text_.data() + pos_;
    if (*first == '+') ++first; // from_chars takes no plus sign
    auto [end, ec] = std::from_chars(first, text_.data() + i, out);
    // A number too large for a double, such as 1e999, fails here instead of passing on an
    // infinity.
    if (ec != std::errc() || !std::isfinite(out)) return false;
    pos_ = i;
    return true;
}

// Takes a single character, because the flags of an arc may be written without gaps: in '0110' two
// calls give 0 and 1, and the number after them is 10.
bool NumberReader::flag(bool& out) {
    skipSeparators();
    if (pos_ < text_.size() && (text_[pos_] == '0' || text_[pos_] == '1')) {
        out = text_[pos_++] == '1';
        return true;
    }
    return false;
}

// Adds an arc as cubics; (x0, y0) must be the path's current point. Equal ends add nothing, as
// they do not determine an ellipse, and a radius of 0 gives a straight line, since the steps below
// divide by the radii.
void appendArc(PathData& path, double x0, double y0, double rx, double ry, double angleDegrees, bool largeArc,
               bool sweep, double x, double y) {
    if (x0 == x && y0 == y) return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(x, y);
        return;
    }
    // Endpoint to centre parameterisation (SVG's implementation notes, F.6.5).
    double phi = angleDegrees * std::numbers::pi / 180, cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
    double x1p = cosPhi * dx + sinPhi * dy, y1p = -sinPhi * dx + cosPhi * dy;
    double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // Radii too short to span the ends grow by one factor until they just do: ends 20 apart with
    // radii of 5 give lambda 100 / 25 = 4, so both become 10.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // Two ellipses of this size can pass through both ends, and the sign of k picks the centre of
    // one. After the radii have grown num should be 0 but may come out slightly negative, hence
    // the max.
    double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if (largeArc == sweep) k = -k;
    double cxp = k * rx * y1p / ry, cyp = -k * ry * x1p / rx;
    double cx = cosPhi * cxp - sinPhi * cyp + (x0 + x) / 2, cy = sinPhi * cxp + cosPhi * cyp + (y0 + y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double theta1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double delta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // atan2 gives the shorter way round, while sweep fixes the direction: +90 degrees with sweep
    // off becomes -270.
    if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
    if (sweep && delta < 0) delta += 2 * std::numbers::pi;
    // Quarter turns at most per curve, each a cubic with the usual tangent length.
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-7)));
    // A quarter turn gives t = 0.5523. With a negative step t is negative too, which points the
    // tangents along the direction of travel.
    double step = delta / segments, t = 4.0 / 3.0 * std::tan(step / 4);
    auto onEllipse = [&](double a, double& px, double& py, double& tx, double& ty) {
        double ca = std::cos(a), sa = std::sin(a);
        px = cx + rx * ca * cosPhi - ry * sa * sinPhi;
        py = cy + rx * ca * sinPhi + ry * sa * cosPhi;
        tx = -rx * sa * cosPhi - ry * ca * sinPhi;
        ty = -rx * sa * sinPhi + ry * ca * cosPhi;
    };
    double a = theta1, px, py, tx, ty;
    onEllipse(a, px, py, tx, ty);
    for (int i = 0; i < segments; ++i) {
        double qx, qy, ux, uy;
        onEllipse(a + step, qx, qy, ux, uy);
        bool last = i == segments - 1;
        // The last piece ends at the given x and y, not the computed ones, so rounding leaves no
        // gap before the next operation.
        path.curveTo(px + t * tx, py + t * ty, qx - t * ux, qy - t * uy, last ? x : qx, last ? y : qy);
        a += step;
        px = qx, py = qy, tx = ux, ty = uy;
    }
}

// Keeps the last command for groups of numbers that follow without a letter. A failure returns the
// outline read so far and, if error is not null, describes what went wrong; on success error is
// not written to.
PathData parsePathData(std::string_view d, std::string* error) {
    PathData path;
    NumberReader in(d);
    double cx = 0, cy = 0;         // current point
    double sx = 0, sy = 0;         // start of the subpath
    double ctrlX = 0, ctrlY = 0;   // last control point, for S and T
    char previous = 0, command = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "path data: " + why + " at " + std::to_string(in.position());
        return path;
    };
    while (!in.atEnd()) {
        char c = in.peek();
        if (std::isalpha(static_cast<unsigned char>(c))) {
            command = c;
            in.advance();
        } else if (command == 0 || command == 'z' || command == 'Z') {
            return fail("a number without a command");
        } else if (command == 'M') {
            command = 'L'; // more pairs after a moveto are linetos
        } else if (command == 'm') {
            command = 'l';
        }
        if (path.empty() && command != 'M' && command != 'm') return fail("data must start with a moveto");
        bool rel = std::islower(static_cast<unsigned char>(command));
        // Relative commands count from the current point, which begins at the origin: 'm 5 5 10 0'
        // moves to (5, 5) and draws a line to (15, 5).
        double ox = rel ? cx : 0, oy = rel ? cy : 0;
        double v[7];
        auto read = [&](int count) {
            for (int i = 0; i < count; ++i)
                if (!in.number(v[i])) return false;
            return true;
        };
        switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M':
            if (!read(2)) return fail("a moveto needs two numbers");
            cx = sx = ox + v[0], cy = sy = oy + v[1];
            path.moveTo(cx, cy);
            break;
        case 'L':
            if (!read(2)) return fail("a lineto needs two numbers");
            cx = ox + v[0], cy = oy + v[1];
            path.lineTo(cx, cy);
            break;
        case 'H':
            if (!read(1)) return fail("a horizontal lineto needs a number");
            cx = ox + v[0];
            path.lineTo(cx, cy);
            break;
        case 'V':
            if (!read(1)) return fail("a vertical lineto needs a number");
            cy = oy + v[0];
            path.lineTo(cx, cy);
            break;
        case 'C':
            if (!read(6)) return fail("a curveto needs six numbers");
            path.curveTo(ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
            ctrlX = ox + v[2], ctrlY = oy + v[3], cx = ox + v[4], cy = oy + v[5];
            break;
        case 'S': {
            if (!read(4)) return fail("a smooth curveto needs four numbers");
            // Only after another cubic is the last control point mirrored in the current point: 8
            // seen from 10 gives 12. previous is tested by itself too, because strchr finds the
            // terminating null when asked for 0.
            bool follows = std::strchr("CcSs", previous) != nullptr && previous;
            double x1 = follows ? 2 * cx - ctrlX : cx, y1 = follows ? 2 * cy - ctrlY : cy;
            path.curveTo(x1, y1, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
            ctrlX = ox + v[0], ctrlY = oy + v[1], cx = ox + v[2], cy = oy + v[3];
            break;
        }
        case 'Q':
        case 'T': {
            bool smooth = std::toupper(static_cast<unsigned char>(command)) == 'T';
            double qx, qy, x, y;
            if (smooth) {
                if (!read(2)) return fail("a smooth quadratic curveto needs two numbers");
                bool follows = std::strchr("QqTt", previous) != nullptr && previous;
                qx = follows ? 2 * cx - ctrlX : cx, qy = follows ? 2 * cy - ctrlY : cy;
                x = ox + v[0], y = oy + v[1];
            } else {
                if (!read(4)) return fail("a quadratic curveto needs four numbers");
                qx = ox + v[0], qy = oy + v[1], x = ox + v[2], y = oy + v[3];
            }
            // The same curve as a cubic, each control lying two thirds of the way from an end to
            // the quadratic's: ends 0 and 6 with control 3 give 2 and 4.
            path.curveTo(cx + 2.0 / 3 * (qx - cx), cy + 2.0 / 3 * (qy - cy), x + 2.0 / 3 * (qx - x),
                         y + 2.0 / 3 * (qy - y), x, y);
            // Keeps the quadratic's control, not the cubic ones just made, because a T that
            // follows has to mirror it.
            ctrlX = qx, ctrlY = qy, cx = x, cy = y;
            break;
        }
        case 'A': {
            bool large = false, sweep = false;
            if (!in.number(v[0]) || !in.number(v[1]) || !in.number(v[2]) || !in.flag(large) || !in.flag(sweep) ||
                !in.number(v[3]) || !in.number(v[4]))
                return fail("an arc needs rx ry angle large-arc sweep x y");
            appendArc(path, cx, cy, v[0], v[1], v[2], large, sweep, ox + v[3], oy + v[4]);
            cx = ox + v[3], cy = oy + v[4];
            break;
        }
        case 'Z':
            path.close();
            cx = sx, cy = sy;
            break;
        default:
            return fail(std::string("unknown command '") + command + "'");
        }
        previous = command;
        // Takes a comma after the group, so that one at the end of the data does not start another
        // group and fail.
        in.skipSeparators();
    }
    return path;
}

namespace {
// A quarter of an ellipse as one cubic: the usual tangent length.
constexpr double kKappa = 0.5522847498307936;
} // namespace

// Starts at the rightmost point and goes round through the greatest y in four quarters. With a
// radius of 10 the control points lie about 5.52 from the ends of each quarter.
PathData ellipsePath(double cx, double cy, double rx, double ry) {
    PathData p;
    double kx = rx * kKappa, ky = ry * kKappa;
    p.moveTo(cx + rx, cy);
    p.curveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    p.curveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    p.curveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    p.curveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    p.close();
    return p;
}

PathData rectPath(double x, double y, double w, double h, double rx, double ry) {
    PathData p;
    // A radius is held to half the side: a rectangle 10 wide with an rx of 8 gets 5, and its
    // straight top edge shrinks to no length. If either radius is 0 the corners are square.
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    if (rx <= 0 || ry <= 0) {
        p.moveTo(x, y);
        p.lineTo(x + w, y);
        p.lineTo(x + w, y + h);
        p.lineTo(x, y + h);
        p.close();
        return p;
    }
    double kx = rx * kKappa, ky = ry * kKappa;
    p.moveTo(x + rx, y);
    p.lineTo(x + w - rx, y);
    p.curveTo(x + w - rx + kx, y, x + w, y + ry - ky, x + w, y + ry);
    p.lineTo(x + w, y + h - ry);
    p.curveTo(x + w, y + h - ry + ky, x + w - rx + kx, y + h, x + w - rx, y + h);
    p.lineTo(x + rx, y + h);
    p.curveTo(x + rx - kx, y + h, x, y + h - ry + ky, x, y + h - ry);
    p.lineTo(x, y + ry);
    p.curveTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
    p.close();
    return p;
}

PathData polyPath(std::string_view points, bool closed) {
    PathData p;
    NumberReader in(points);
    double x, y;
    // Stops at the first coordinate that cannot be read, and drops one without a partner: '0,0
    // 10,0 10' gives two points.
    while (in.number(x) && in.number(y)) {
        if (p.empty())
            p.moveTo(x, y);
        else
            p.lineTo(x, y);
    }
    if (closed && !p.empty()) p.close();
    return p;
}

} // namespace rt::detail::svg
