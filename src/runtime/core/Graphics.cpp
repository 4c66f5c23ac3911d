/*
 * Records drawing calls as commands and turns them into paintable shapes only when someone asks.
 * Each call goes through push, which drops the cached result; the next call to built() replays the
 * whole list through a PathBuilder, giving fills and strokes in painting order along with their
 * bounds. empty, bounds, hitTest and paint all read that one result, so they agree on the
 * geometry. Cairo does the painting and the precise hit tests, while the bounds are computed here
 * from the path itself.
 */
#include "runtime/core/Graphics.h"

#include <cairo.h>

#include <cmath>
#include <limits>

namespace rt {

namespace {
enum class Op { Move, Line, Cubic, Close };
// Move and Line use the first two values; Cubic uses all six, as two control points and then the
// end point; Close uses none.
struct PathOp {
    Op op;
    double v[6];
};
using Path = std::vector<PathOp>;

constexpr double kKappa = 0.5522847498307936; // cubic approximation of a quarter ellipse

// Four quarter curves starting from the rightmost point and going through the largest y first.
// With a radius of 10 the control points sit about 5.52 from the quarter's ends.
void addEllipse(Path& p, double cx, double cy, double rx, double ry) {
    double kx = rx * kKappa, ky = ry * kKappa;
    p.push_back({Op::Move, {cx + rx, cy}});
    p.push_back({Op::Cubic, {cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry}});
    p.push_back({Op::Cubic, {cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy}});
    p.push_back({Op::Cubic, {cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry}});
    p.push_back({Op::Cubic, {cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy}});
    p.push_back({Op::Close, {}});
}

void addRect(Path& p, double x, double y, double w, double h) {
    p.push_back({Op::Move, {x, y}});
    p.push_back({Op::Line, {x + w, y}});
    p.push_back({Op::Line, {x + w, y + h}});
    p.push_back({Op::Line, {x, y + h}});
    p.push_back({Op::Close, {}});
}

void addRoundRect(Path& p, double x, double y, double w, double h, double ew, double eh) {
    // A negative height means the same as the width. Both are full diameters, so they are halved,
    // then held to half the side: w = 100, h = 20, ew = 40, eh = -1 gives rx = 20 and ry = 10.
    if (eh < 0) eh = ew;
    double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2), ry = std::min(std::abs(eh) / 2, std::abs(h) / 2);
    if (rx <= 0 || ry <= 0) return addRect(p, x, y, w, h);
    // Turns a negative size into the same area with a positive one, x = 50, w = -20 becoming x =
    // 30, w = 20, because the corner offsets below assume that the right edge is beyond the left.
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
    double kx = rx * kKappa, ky = ry * kKappa, r = x + w, b = y + h;
    p.push_back({Op::Move, {x + rx, y}});
    p.push_back({Op::Line, {r - rx, y}});
    p.push_back({Op::Cubic, {r - rx + kx, y, r, y + ry - ky, r, y + ry}});
    p.push_back({Op::Line, {r, b - ry}});
    p.push_back({Op::Cubic, {r, b - ry + ky, r - rx + kx, b, r - rx, b}});
    p.push_back({Op::Line, {x + rx, b}});
    p.push_back({Op::Cubic, {x + rx - kx, b, x, b - ry + ky, x, b - ry}});
    p.push_back({Op::Line, {x, y + ry}});
    p.push_back({Op::Cubic, {x, y + ry - ky, x + rx - kx, y, x + rx, y}});
    p.push_back({Op::Close, {}});
}

void emit(cairo_t* cr, const Path& path) {
    // Cairo adds to whatever path the context still holds, so the old one is dropped first.
    cairo_new_path(cr);
    for (const PathOp& o : path) {
        switch (o.op) {
        case Op::Move: cairo_move_to(cr, o.v[0], o.v[1]); break;
        case Op::Line: cairo_line_to(cr, o.v[0], o.v[1]); break;
        case Op::Cubic: cairo_curve_to(cr, o.v[0], o.v[1], o.v[2], o.v[3], o.v[4], o.v[5]); break;
        case Op::Close: cairo_close_path(cr); break;
        }
    }
}

struct Extent {
    // Starts inside out, so the first point added sets all four sides and valid() stays false
    // until then. The later members are initialised from l, which must therefore stay declared
    // first.
    double l = std::numeric_limits<double>::infinity(), t = l, r = -l, b = -l;
    void add(double x, double y) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
    }
    bool valid() const { return l <= r && t <= b; }
};

// Exact extremes of a cubic along one axis.
void cubicExtremes(double p0, double p1, double p2, double p3, std::vector<double>& ts) {
    // Coefficients of the derivative divided by three, whose roots are where the curve turns on
    // this axis. For 0, 10, 10, 0 they are a = 0, b = -20, c = 10, which gives t = 0.5, where the
    // curve reaches 7.5.
    double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    // Without a square term the quadratic formula would divide by zero, so the linear equation is
    // solved instead; if b vanishes too, there is no turning point to report.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12) ts.push_back(-c / b);
        return;
    }
    double disc = b * b - 4 * a * c;
    // No real root: the curve runs one way along this axis, and its ends are the extremes.
    if (disc < 0) return;
    double s = std::sqrt(disc);
    ts.push_back((-b + s) / (2 * a));
    ts.push_back((-b - s) / (2 * a));
}

Extent pathExtent(const Path& path) {
    Extent e;
    // The current point, which a cubic needs as its start because the op stores only the controls
    // and the end.
    double cx = 0, cy = 0;
    for (const PathOp& o : path) {
        switch (o.op) {
        case Op::Move:
        case Op::Line:
            cx = o.v[0];
            cy = o.v[1];
            e.add(cx, cy);
            break;
        case Op::Cubic: {
            // Only the end is added, as the start was counted by the op before it. The control
            // points are left out, since the curve may never reach them and they would make the
            // box too large.
            e.add(o.v[4], o.v[5]);
            std::vector<double> ts;
            cubicExtremes(cx, o.v[0], o.v[2], o.v[4], ts);
            cubicExtremes(cy, o.v[1], o.v[3], o.v[5], ts);
            for (double t : ts) {
                // The roots belong to the endless curve; those outside 0..1 are not on this piece,
                // and the ends are already counted.
                if (t <= 0 || t >= 1) continue;
                double u = 1 - t;
                double x = u * u * u * cx + 3 * u * u * t * o.v[0] + 3 * u * t * t * o.v[2] + t * t * t * o.v[4];
                double y = u * u * u * cy + 3 * u * u * t * o.v[1] + 3 * u * t * t * o.v[3] + t * t * t * o.v[5];
                // A root found for one axis adds the whole point, which is harmless to the other
                // axis because the point lies on the curve.
                e.add(x, y);
            }
            cx = o.v[4];
            cy = o.v[5];
            break;
        }
        // The closing line returns to a point already counted, so it cannot widen the box.
        case Op::Close: break;
        }
    }
    return e;
}

cairo_t* scratch() {
    // One context per thread, made on first use and freed when the thread ends. A single pixel is
    // enough, because cairo's fill and stroke queries look at the path and ignore the surface
    // size.
    thread_local struct Scratch {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t* cr = cairo_create(surface);
        ~Scratch() {
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
    } s;
    return s.cr;
}

void setRgba(cairo_t* cr, uint32_t color, double alpha) {
    // Splits 0xRRGGBB into cairo's 0..1 channels: 0xFF8000 gives 1, about 0.502, and 0.
    cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                          alpha);
}
} // namespace

// The cached result of replaying the commands. Each item carries its own path and style, so it can
// be painted or tested without the commands.
struct Graphics::Built {
    struct Item {
        bool stroke;
        Path path;
        uint32_t color;
        double alpha;
        double width; // stroke width
    };
    std::vector<Item> items; // in painting order
    Rectangle bounds;
};

namespace {

// Resolves drawing commands into fills and strokes: a fill and a line style each collect the
// path drawn while they are on, and close into a paint item when they change or end.
class PathBuilder {
public:
    void run(const Graphics::Command& c) {
        using K = Graphics::Command::Kind;
        switch (c.kind) {
        case K::BeginFill: fill_.begin(items_, c.color, c.alpha, 0); break;
        case K::EndFill: fill_.end(items_); break;
        case K::LineStyle: lineStyle(c); break;
        case K::MoveTo: moveTo(c.v[0], c.v[1]); break;
        case K::LineTo: segment({Op::Line, {c.v[0], c.v[1]}}, c.v[0], c.v[1]); break;
        case K::CurveTo: {
            // The quadratic as the cubic it equals.
            double c1x = penX_ + 2.0 / 3 * (c.v[0] - penX_), c1y = penY_ + 2.0 / 3 * (c.v[1] - penY_);
            // Each control lies two thirds of the way from an end to the quadratic's control: with
            // the pen at 0, control 30 and end 60, they are 20 and 40.
            double c2x = c.v[2] + 2.0 / 3 * (c.v[0] - c.v[2]), c2y = c.v[3] + 2.0 / 3 * (c.v[1] - c.v[3]);
            segment({Op::Cubic, {c1x, c1y, c2x, c2y, c.v[2], c.v[3]}}, c.v[2], c.v[3]);
            break;
        }
        case K::CubicTo: segment({Op::Cubic, {c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]}}, c.v[4], c.v[5]); break;
        case K::Rect: {
            Path p;
            addRect(p, c.v[0], c.v[1], c.v[2], c.v[3]);
            shape(p);
            break;
        }
        case K::RoundRect: {
            Path p;
            addRoundRect(p, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
            shape(p);
            break;
        }
        case K::Ellipse: {
            Path p;
            // The centre uses the signed size and the radii its absolute value, so a negative size
            // extends the other way: x = 10 and width = -4 give centre 8 and radius 2.
            addEllipse(p, c.v[0] + c.v[2] / 2, c.v[1] + c.v[3] / 2, std::abs(c.v[2]) / 2, std::abs(c.v[3]) / 2);
            shape(p);
            break;
        }
        }
    }

    std::vector<Graphics::Built::Item> finish() {
        // Closing the fill first puts it beneath a stroke that is still open at the end. The items
        // are moved out, so a builder serves for one run.
        fill_.end(items_);
        stroke_.end(items_);
        return std::move(items_);
    }

private:
    struct Track {
        explicit Track(bool isStroke) : stroke(isStroke) {}
        bool on = false;
        bool stroke;
        uint32_t color = 0;
        double alpha = 1, width = 0;
        Path path;
        bool open = false; // a subpath has started (its move is in the path)

        void begin(std::vector<Graphics::Built::Item>& items, uint32_t c, double a, double w) {
            // What was drawn so far must be stored under the old style before the new one
            // overwrites it.
            close(items);
            on = true;
            color = c;
            alpha = a;
            width = w;
        }
        void end(std::vector<Graphics::Built::Item>& items) {
            close(items);
            on = false;
        }
        void close(std::vector<Graphics::Built::Item>& items) {
            // Items are painted in the order in which their tracks close, not the order in which
            // they began. A track with no path leaves no item.
            if (on && !path.empty()) items.push_back({stroke, path, color, alpha, width});
            path.clear();
            // The next segment must write its own move, since the path it would have continued is
            // gone.
            open = false;
        }
        void add(const PathOp& o) {
            if (on) path.push_back(o);
        }
    };

    void lineStyle(const Graphics::Command& c) {
        const double thickness = c.v[0];
        // Ended before the thickness is checked, so a call that asks for no line still stores the
        // stroke drawn so far and leaves the track off.
        stroke_.end(items_);
        if (!(thickness >= 0)) return; // negative or NaN: no line
        // 0 is a hairline; anything thinner than a twentieth of a pixel is drawn that thin.
        stroke_.begin(items_, c.color, c.alpha, thickness == 0 ? 1 : std::max(thickness, 1.0 / 20));
    }

    void moveTo(double x, double y) {
        penX_ = x, penY_ = y;
        for (Track* t : {&fill_, &stroke_}) {
            t->add({Op::Move, {x, y}});
            // A track that is off did not record the move, so it must not count as started; once
            // turned on, it takes its start from the pen.
            t->open = t->on;
        }
    }

    // A segment from the pen: a track that has no subpath yet starts one at the pen.
    void segment(const PathOp& op, double endX, double endY) {
        for (Track* t : {&fill_, &stroke_}) {
            // Covers a style set after the move: moveTo(5, 5), beginFill, lineTo(9, 5) gives the
            // fill a move to 5, 5 before its line.
            if (t->on && !t->open) {
                t->path.push_back({Op::Move, {penX_, penY_}});
                t->open = true;
            }
            t->add(op);
        }
        // Updated last, because both tracks may need the old pen position as their start.
        penX_ = endX, penY_ = endY;
    }

    // A closed shape of its own; the pen goes to its start.
    void shape(const Path& p) {
        for (Track* t : {&fill_, &stroke_}) {
            if (t->on) t->path.insert(t->path.end(), p.begin(), p.end());
            // The shape closed its own subpath, so a segment that follows starts a new one at the
            // pen.
            t->open = false;
        }
        // That start is the corner x, y for a rectangle, the rightmost point for an ellipse, and
        // the end of the top left corner's curve for a rounded rectangle.
        if (!p.empty()) penX_ = p.front().v[0], penY_ = p.front().v[1];
    }

    Track fill_{false};
    Track stroke_{true};
    double penX_ = 0, penY_ = 0;
    std::vector<Graphics::Built::Item> items_;
};

// The items' extent, strokes with half their width.
Rectangle boundsOf(const std::vector<Graphics::Built::Item>& items) {
    bool any = false;
    Extent all;
    for (const auto& item : items) {
        Extent e = pathExtent(item.path);
        if (!e.valid()) continue;
        // Half of a stroke lies on each side of its path: a line from 0, 0 to 10, 0 with width 4
        // gives the box -2, -2 with size 14 by 4.
        double h = item.stroke ? item.width / 2 : 0;
        all.add(e.l - h, e.t - h);
        all.add(e.r + h, e.b + h);
        any = true;
    }
    // With nothing to measure, the infinite starting values must not reach the caller, so the
    // result is the zero rectangle.
    if (!any) return {};
    return {all.l, all.t, all.r - all.l, all.b - all.t};
}

} // namespace

void Graphics::push(const Command& c) {
    commands_.push_back(c);
    // Releases only this object's hold on the cached result; a copy that shares it keeps its own,
    // which still matches that copy's commands.
    built_.reset();
}

void Graphics::clear() {
    commands_.clear();
    built_.reset();
}

void Graphics::beginFill(uint32_t color, double alpha) {
    Command c{Command::Kind::BeginFill};
    c.color = color;
    c.alpha = alpha;
    push(c);
}
void Graphics::endFill() { push({Command::Kind::EndFill}); }
void Graphics::lineStyle(double thickness, uint32_t color, double alpha) {
    Command c{Command::Kind::LineStyle};
    c.v[0] = thickness;
    c.color = color;
    c.alpha = alpha;
    push(c);
}
void Graphics::moveTo(double x, double y) {
    Command c{Command::Kind::MoveTo};
    c.v[0] = x, c.v[1] = y;
    push(c);
}
void Graphics::lineTo(double x, double y) {
    Command c{Command::Kind::LineTo};
    c.v[0] = x, c.v[1] = y;
    push(c);
}
void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    Command c{Command::Kind::CurveTo};
    // The control comes first, then the end point, the order in which PathBuilder::run reads them
    // back.
    c.v[0] = cx, c.v[1] = cy, c.v[2] = ax, c.v[3] = ay;
    push(c);
}
void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay) {
    Command c{Command::Kind::CubicTo};
    c.v[0] = c1x, c.v[1] = c1y, c.v[2] = c2x, c.v[3] = c2y, c.v[4] = ax, c.v[5] = ay;
    push(c);
}
void Graphics::drawRect(double x, double y, double w, double h) {
    Command c{Command::Kind::Rect};
    c.v[0] = x, c.v[1] = y, c.v[2] = w, c.v[3] = h;
    push(c);
}
void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    Command c{Command::Kind::RoundRect};
    c.v[0] = x, c.v[1] = y, c.v[2] = w, c.v[3] = h, c.v[4] = ew, c.v[5] = eh;
    push(c);
}
// Passed on as the enclosing square: centre 10, 10 with radius 5 becomes 5, 5, 10, 10.
void Graphics::drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, 2 * r, 2 * r); }
void Graphics::drawEllipse(double x, double y, double w, double h) {
    Command c{Command::Kind::Ellipse};
    c.v[0] = x, c.v[1] = y, c.v[2] = w, c.v[3] = h;
    push(c);
}

// Asks whether anything would be painted, not whether commands exist: a lineTo with neither fill
// nor line style still counts as empty.
bool Graphics::empty() const { return built().items.empty(); }

// Replays the full list, since the style and pen at any command depend on those before it. The
// cache is filled even through a const object, and the reference should not be kept across a push
// or clear, which may free it.
const Graphics::Built& Graphics::built() const {
    if (built_) return *built_;
    PathBuilder builder;
    for (const Command& c : commands_) builder.run(c);
    auto b = std::make_shared<Built>();
    b->items = builder.finish();
    b->bounds = boundsOf(b->items);
    built_ = b;
    return *built_;
}

Rectangle Graphics::bounds() const { return built().bounds; }

bool Graphics::hitTest(const Point& p) const {
    const Built& b = built();
    // A cheap rejection before the path tests: for a box from 0 to 10, x = 10.1 ends here, while x
    // = 10 goes on, as an outline may lie exactly on the edge.
    if (b.items.empty() || !b.bounds.contains(p.x, p.y)) {
        // contains() excludes the right/bottom edges; fall through only when on them.
        if (b.items.empty() || p.x < b.bounds.x || p.y < b.bounds.y || p.x > b.bounds.right() ||
            p.y > b.bounds.bottom())
            return false;
    }
    cairo_t* cr = scratch();
    // The point and the paths share the same coordinates, so no transform may apply.
    cairo_identity_matrix(cr);
    for (const auto& item : b.items) {
        emit(cr, item.path);
        if (item.stroke) {
            // The same width, caps, joins and fill rule as in paint, so that the areas hit are the
            // areas drawn. Colour and alpha play no part: a fully transparent fill is still hit.
            cairo_set_line_width(cr, item.width);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // The path is cleared before returning, so the shared context does not hold on to it.
            if (cairo_in_stroke(cr, p.x, p.y)) return cairo_new_path(cr), true;
        } else {
            // Areas covered twice within one fill are holes: a rectangle drawn inside another
            // under the same fill is neither painted nor hit.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            if (cairo_in_fill(cr, p.x, p.y)) return cairo_new_path(cr), true;
        }
    }
    cairo_new_path(cr);
    return false;
}

void Graphics::paint(cairo_t* cr) const {
    const Built& b = built();
    // Keeps the colour, line settings and fill rule set below from leaking into the caller's later
    // drawing.
    cairo_save(cr);
    for (const auto& item : b.items) {
        emit(cr, item.path);
        setRgba(cr, item.color, item.alpha);
        if (item.stroke) {
            // Cairo measures the width in user space, so a scale on the caller's context thickens
            // the line too.
            cairo_set_line_width(cr, item.width);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        } else {
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
        }
    }
    // The current path is not part of what cairo_save keeps, so it has to be cleared separately.
    cairo_new_path(cr);
    cairo_restore(cr);
}

} // namespace rt
