/*
 * Renders the node tree on a Cairo context and measures it. Drawing walks from parent to child:
 * drawNode multiplies each node's transform into the context's matrix between a cairo_save and a
 * cairo_restore, so matrix and clip do not leak to a sibling. For a shape the clip comes first,
 * then paintShape puts the path on the context and setSource turns a paint into Cairo's source.
 * inkBounds takes another route: boundsOf measures on a context of its own and draws nothing. Both
 * routes pass over a node whose matrix has no inverse.
 */
#include "runtime/render/detail/SvgPainter.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/FrameUnderWay.h"

namespace rt::detail::svg {

// The first point sets both corners, since the zeros they start with are not part of the box: (5,
// 5) and then (8, 6) give 5..8 by 5..6, not a box reaching back to the origin.
void Box::add(double x, double y) {
    if (empty) {
        x0 = x1 = x, y0 = y1 = y;
        empty = false;
        return;
    }
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
}

// An empty box must not be added by its corners, which are zeros and would pull the origin in.
void Box::add(const Box& other) {
    if (other.empty) return;
    add(other.x0, other.y0);
    add(other.x1, other.y1);
}

namespace {

// The box of a rectangle's corners through m.
Box transformed(double x0, double y0, double x1, double y1, const cairo_matrix_t& m) {
    Box b;
    // All four corners are needed, because a turn can bring any of them to the edge: a unit square
    // turned by 45 degrees gets a box about 1.41 wide.
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
        cairo_matrix_transform_point(&m, &x, &y);
        b.add(x, y);
    }
    return b;
}

// A context to measure on.
struct Scratch {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    // Members are set up in the order of declaration, so the surface exists before the context
    // made on it. One pixel is enough, as Cairo's extents take no account of the surface's size.
    cairo_t* cr = cairo_create(surface);
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// A matrix Cairo takes: one that squashes to nothing or overflows would stop the context for good.
bool usable(const cairo_matrix_t& m) {
    // The determinant is the factor by which areas grow: scale(1, 0) gives 0. A NaN passes the
    // test against 0 but fails isfinite.
    double det = m.xx * m.yy - m.yx * m.xy;
    return det != 0 && std::isfinite(det) && std::isfinite(m.x0) && std::isfinite(m.y0);
}

// The transform that applies `inner`, then cr's.
cairo_matrix_t within(cairo_t* cr, const cairo_matrix_t& inner) {
    cairo_matrix_t outer, m;
    cairo_get_matrix(cr, &outer);
    cairo_matrix_multiply(&m, &inner, &outer);
    return m;
}

bool paints(const Paint& p) { return p.kind != Paint::None; }

// A percentage is held as a fraction, so 50% of 200 gives 100. In box units the box's matrix does
// the scaling later, and 0.5 must stay 0.5.
double resolve(const Length& l, double size, bool boxUnits) { return l.percent && !boxUnits ? l.value * size : l.value; }

} // namespace

// Leaves out the node's own transform, which drawNode and inkBounds apply themselves; included
// here, it would count twice.
cairo_matrix_t Painter::ancestorsTransform(const Node& node) const {
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    for (const Node* n = node.parent; n; n = n->parent) cairo_matrix_multiply(&m, &m, &n->transform); // inner first
    return m;
}

void Painter::draw(cairo_t* cr, const Node* element) const {
    cairo_save(cr);
    // A single element takes over only the transforms of its ancestors. Their opacity and clip
    // paths play no part, as the walk starts at the element.
    if (element) {
        cairo_matrix_t m = within(cr, ancestorsTransform(*element));
        if (!usable(m)) {
            cairo_restore(cr);
            return;
        }
        cairo_set_matrix(cr, &m);
    }
    drawNode(cr, element ? *element : doc_.root);
    cairo_restore(cr);
}

// The element's bounding box without stroke, in its user coordinates (objectBoundingBox units).
Box Painter::objectBox(const Node& node) const {
    Box b;
    if (node.kind == Node::Shape) {
        if (node.hasBox) b = {node.box[0], node.box[1], node.box[2], node.box[3], false};
        return b;
    }
    for (const auto& child : node.children) {
        Box c = objectBox(*child);
        // A child's box is in the child's own coordinates and has to go through its transform to
        // join the others.
        if (!c.empty) b.add(transformed(c.x0, c.y0, c.x1, c.y1, child->transform));
    }
    return b;
}

// Sets the source for one fill or stroke and returns false when nothing should be painted. The
// matrix must already be the node's, because Cairo ties a pattern to the user space in force when
// it becomes the source.
bool Painter::setSource(cairo_t* cr, const Paint& paint, double alpha, const Node& node) const {
    if (paint.kind == Paint::Solid) {
        cairo_set_source_rgba(cr, paint.color.r, paint.color.g, paint.color.b, paint.color.a * alpha);
        return true;
    }
    if (paint.kind != Paint::Gradient) return false;
    auto fallback = [&] {
        if (!paint.fallbackSolid) return false;
        cairo_set_source_rgba(cr, paint.color.r, paint.color.g, paint.color.b, paint.color.a * alpha);
        return true;
    };
    auto found = doc_.gradients.find(paint.gradientId);
    if (found == doc_.gradients.end()) return fallback();
    const Gradient& g = found->second;
    // Without stops nothing is painted, even if there is a fallback colour. A single stop is a
    // plain colour and needs neither box nor pattern.
    if (g.stops.empty()) return false;
    if (g.stops.size() == 1) {
        const GradientStop& s = g.stops.front();
        cairo_set_source_rgba(cr, s.color.r, s.color.g, s.color.b, s.color.a * s.opacity * alpha);
        return true;
    }
    // Gradient space to user space: the gradient's transform, then the box for box units.
    cairo_matrix_t toUser = g.transform;
    bool boxUnits = !g.userSpace;
    if (boxUnits) {
        Box b = objectBox(node);
        // The box of a horizontal or vertical line has no height or no width, and would make a
        // matrix without an inverse.
        if (b.empty || b.x1 <= b.x0 || b.y1 <= b.y0) return fallback();
        cairo_matrix_t box;
        cairo_matrix_init(&box, b.x1 - b.x0, 0, 0, b.y1 - b.y0, b.x0, b.y0);
        cairo_matrix_multiply(&toUser, &toUser, &box);
    }
    // A radius in percent is taken of the diagonal divided by the square root of two: a 70 by 10
    // view box gives sqrt((4900 + 100) / 2) = 50.
    double w = doc_.viewBoxWidth, h = doc_.viewBoxHeight, diag = std::sqrt((w * w + h * h) / 2);
    cairo_pattern_t* pattern;
    if (g.radial) {
        double cx = resolve(g.cx, w, boxUnits), cy = resolve(g.cy, h, boxUnits), r = resolve(g.r, diag, boxUnits);
        double fx = resolve(g.fx, w, boxUnits), fy = resolve(g.fy, h, boxUnits);
        if (r <= 0) {
            const GradientStop& s = g.stops.back();
            cairo_set_source_rgba(cr, s.color.r, s.color.g, s.color.b, s.color.a * s.opacity * alpha);
            return true;
        }
        // A focus outside the circle is moved onto it.
        double dx = fx - cx, dy = fy - cy, d = std::hypot(dx, dy);
        // With centre 0, radius 10 and a focus at 20, d is 20 and the focus becomes 20 * 10 *
        // 0.999 / 20 = 9.99, just inside the circle.
        if (d > r * 0.999) fx = cx + dx * r * 0.999 / d, fy = cy + dy * r * 0.999 / d;
        pattern = cairo_pattern_create_radial(fx, fy, 0, cx, cy, r);
    } else {
        pattern = cairo_pattern_create_linear(resolve(g.x1, w, boxUnits), resolve(g.y1, h, boxUnits),
                                              resolve(g.x2, w, boxUnits), resolve(g.y2, h, boxUnits));
    }
    for (const auto& s : g.stops)
        cairo_pattern_add_color_stop_rgba(pattern, s.offset, s.color.r, s.color.g, s.color.b, s.color.a * s.opacity * alpha);
    cairo_pattern_set_extend(pattern, g.extend);
    // A Cairo pattern matrix leads from user space to pattern space, the opposite of toUser, hence
    // the inversion. It fails when the gradient is flattened to nothing, and then nothing is
    // painted.
    if (cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pattern);
        return false;
    }
    cairo_pattern_set_matrix(pattern, &toUser);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern, so this gives up only ours.
    cairo_pattern_destroy(pattern);
    return true;
}

// Multiplies alpha into the fill and the stroke alike. The _preserve calls keep the path for the
// second step, in either order, and the last cairo_new_path drops it so that it cannot join a
// later one.
void Painter::paintShape(cairo_t* cr, const Node& node, double alpha) const {
    const Style& s = node.style;
    bool stroke = paints(s.stroke) && s.strokeWidth > 0;
    bool fill = paints(s.fill);
    if (!stroke && !fill) return;
    cairo_new_path(cr);
    node.path.appendTo(cr);
    auto doFill = [&] {
        if (!fill || !setSource(cr, s.fill, s.fillOpacity * alpha, node)) return;
        cairo_set_fill_rule(cr, s.fillRule);
        cairo_fill_preserve(cr);
    };
    auto doStroke = [&] {
        if (!stroke || !setSource(cr, s.stroke, s.strokeOpacity * alpha, node)) return;
        cairo_set_line_width(cr, s.strokeWidth);
        cairo_set_line_cap(cr, s.lineCap);
        cairo_set_line_join(cr, s.lineJoin);
        cairo_set_miter_limit(cr, s.miterLimit);
        cairo_set_dash(cr, s.dashes.data(), static_cast<int>(s.dashes.size()), s.dashOffset);
        cairo_stroke_preserve(cr);
    };
    if (s.strokeFirst) {
        doStroke();
        doFill();
    } else {
        doFill();
        doStroke();
    }
    cairo_new_path(cr);
}

// Returns false when the clip leaves nothing to see, and drawNode then skips the node. On true the
// context has the element's matrix again, and the new clip, cut with those already in force, lasts
// until the caller's cairo_restore.
bool Painter::applyClip(cairo_t* cr, const Node& node) const {
    auto found = doc_.clipPaths.find(node.style.clipPath);
    if (found == doc_.clipPaths.end()) return true; // a missing clip path clips nothing
    const Node& clip = *found->second;
    cairo_matrix_t element, space;
    cairo_get_matrix(cr, &element);
    cairo_matrix_multiply(&space, &clip.transform, &element);
    if (!clip.clipUserSpace) {
        Box b = objectBox(node);
        if (b.empty) return false;
        cairo_matrix_t box;
        cairo_matrix_init(&box, b.x1 - b.x0, 0, 0, b.y1 - b.y0, b.x0, b.y0);
        // Points now go through the box first, then the clip path's transform, then the element's
        // matrix.
        cairo_matrix_multiply(&space, &box, &space);
    }
    if (!usable(space)) return false; // a clip flattened to nothing shows nothing
    cairo_new_path(cr);
    cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING;
    for (const auto& child : clip.children) {
        cairo_matrix_t m;
        cairo_matrix_multiply(&m, &child->transform, &space);
        if (child->kind != Node::Shape || !usable(m)) continue;
        // Cairo stores path points in device space as they are added, so each shape can use its
        // own matrix and still end up in one path.
        cairo_set_matrix(cr, &m);
        child->path.appendTo(cr);
        rule = child->style.clipRule;
    }
    cairo_set_matrix(cr, &element);
    cairo_set_fill_rule(cr, rule);
    cairo_clip(cr);
    return true;
}

// Clips to the whole pixels a shape can touch, so that a group made for it is no bigger.
void Painter::clipToShape(cairo_t* cr, const Node& node) const {
    const Style& s = node.style;
    double x0, y0, x1, y1;
    if (node.kind == Node::Shape && node.hasBox) {
        x0 = node.box[0], y0 = node.box[1], x1 = node.box[2], y1 = node.box[3];
    } else {
        Box b = objectBox(node);
        if (b.empty) return;
        x0 = b.x0, y0 = b.y0, x1 = b.x1, y1 = b.y1;
    }
    // Half the stroke, times what a mitre or a square cap can reach beyond it.
    double reach = s.strokeWidth / 2 * std::max({1.5, s.lineJoin == CAIRO_LINE_JOIN_MITER ? s.miterLimit : 1.0});
    // A stroke 2 wide with a mitre limit of 4 has a reach of 1 * 4 = 4. The lower limit of 1.5
    // covers the corner of a square cap, about 1.41 half widths away.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    Box device = transformed(x0 - reach, y0 - reach, x1 + reach, y1 + reach, m);
    // The rectangle is written in device pixels: a span of 2.3 to 7.6 starts at 1 and is 8 - 2 + 2
    // = 8 wide, ending at 9. It keeps its place when the matrix is put back.
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, std::floor(device.x0) - 1, std::floor(device.y0) - 1, std::ceil(device.x1) - std::floor(device.x0) + 2,
                    std::ceil(device.y1) - std::floor(device.y0) + 2);
    cairo_set_matrix(cr, &m);
    cairo_clip(cr);
}

void Painter::drawNode(cairo_t* cr, const Node& node) const {
    const Style& s = node.style;
    cairo_matrix_t m = within(cr, node.transform);
    if (s.opacity <= 0 || !usable(m)) return;
    cairo_save(cr);
    cairo_set_matrix(cr, &m);
    if (!s.clipPath.empty() && !applyClip(cr, node)) {
        cairo_restore(cr);
        return;
    }
    if (node.kind == Node::Group) {
        // The children go opaque into a group that is laid down once with the opacity. Given to
        // each child instead, it would let overlapping children show through one another.
        if (s.opacity < 1) cairo_push_group(cr);
        for (const auto& child : node.children) drawNode(cr, *child);
        if (s.opacity < 1) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, s.opacity);
        }
    } else {
        stepAsideForFrame(); // made ahead on a thread of its own, shape by shape
        // A lone fill or stroke takes the opacity in its colour; both need a group, as they meet.
        bool both = paints(s.fill) && paints(s.stroke) && s.strokeWidth > 0;
        if (s.opacity < 1 && both) {
            clipToShape(cr, node);
            cairo_push_group(cr);
            paintShape(cr, node, 1);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, s.opacity);
        } else {
            paintShape(cr, node, s.opacity);
        }
    }
    cairo_restore(cr);
}

// Measured as the game's art was laid out with: each shape's fill and stroke extents taken in
// its own user space, and each group's box the boxes of its children mapped into its space (a
// turned shape's box grows at each turn); an empty fill counts as its origin, and clip paths
// do not cut the box.
Box Painter::boundsOf(cairo_t* cr, const Node& node, const cairo_matrix_t& toRoot) const {
    Box b;
    if (!usable(toRoot)) return b;
    if (node.kind == Node::Group) {
        for (const auto& child : node.children) {
            cairo_matrix_t m;
            cairo_matrix_multiply(&m, &child->transform, &toRoot);
            Box c = boundsOf(cr, *child, m);
            if (!c.empty) b.add(transformed(c.x0, c.y0, c.x1, c.y1, child->transform));
        }
        return b;
    }
    const Style& s = node.style;
    // The extents come back in user space, but Cairo flattens curves to a tolerance in device
    // pixels, so the scale of this matrix can still affect them.
    cairo_set_matrix(cr, &toRoot);
    cairo_new_path(cr);
    node.path.appendTo(cr);
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    b.add(x0, y0);
    b.add(x1, y1);
    if (paints(s.stroke) && s.strokeWidth > 0) {
        cairo_set_line_width(cr, s.strokeWidth);
        cairo_set_line_cap(cr, s.lineCap);
        cairo_set_line_join(cr, s.lineJoin);
        cairo_set_miter_limit(cr, s.miterLimit);
        cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
        b.add(x0, y0);
        b.add(x1, y1);
    }
    cairo_new_path(cr);
    return b;
}

Box Painter::inkBounds(const Node* element) const {
    Scratch scratch;
    const Node& node = element ? *element : doc_.root;
    cairo_matrix_t above = element ? ancestorsTransform(*element) : cairo_matrix_t{1, 0, 0, 1, 0, 0};
    cairo_matrix_t m;
    cairo_matrix_multiply(&m, &node.transform, &above);
    Box b = boundsOf(scratch.cr, node, m);
    // boundsOf answers in the node's own space, and m, which holds the node's transform and those
    // above it, brings the box to the root's. An empty box is passed on as it is, since mapping
    // its zeros would make a false point.
    return b.empty ? b : transformed(b.x0, b.y0, b.x1, b.y1, m);
}

} // namespace rt::detail::svg
