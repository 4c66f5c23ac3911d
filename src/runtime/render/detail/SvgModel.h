#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt::detail::svg {

// A path ready for Cairo: operations and their points, arcs already turned into curves.
struct PathData {
    enum Op : unsigned char { Move, Line, Curve, Close };
    std::vector<Op> ops;
    std::vector<double> points; // Move, Line: x y; Curve: x1 y1 x2 y2 x y; Close: none

    bool empty() const { return ops.empty(); }
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double x1, double y1, double x2, double y2, double x, double y);
    void close();
    void appendTo(cairo_t* cr) const;
    // The exact box of the outline (curves at their extremes, not their handles); false if empty.
    bool extents(double& x0, double& y0, double& x1, double& y1) const;
};

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

// A fill or stroke: none, a colour, or a gradient by id (with the colour used when it is missing).
struct Paint {
    enum Kind : unsigned char { None, Solid, Gradient };
    Kind kind = None;
    Color color;
    std::string gradientId;
    bool fallbackSolid = false; // a gradient that is missing or cannot paint gives `color` instead of none
};

// One value of a percentage-able length: a fraction when `percent`.
struct Length {
    double value = 0;
    bool percent = false;
};

struct GradientStop {
    double offset = 0;
    Color color;
    double opacity = 1;
};

struct Gradient {
    bool radial = false;
    // Attributes as written (unset ones are taken from the gradient `href` names, then defaults).
    std::map<std::string, std::string> attributes;
    std::vector<GradientStop> stops;
    std::string href;
    // Resolved once every gradient is read.
    bool userSpace = false;
    cairo_matrix_t transform;
    cairo_extend_t extend = CAIRO_EXTEND_PAD;
    Length x1, y1, x2, y2, cx, cy, r, fx, fy;
};

// The computed properties of an element: inherited ones resolved down the tree.
struct Style {
    Paint fill{Paint::Solid, {0, 0, 0}, {}};
    Paint stroke;
    double fillOpacity = 1, strokeOpacity = 1, opacity = 1;
    cairo_fill_rule_t fillRule = CAIRO_FILL_RULE_WINDING;
    cairo_fill_rule_t clipRule = CAIRO_FILL_RULE_WINDING;
    double strokeWidth = 1, miterLimit = 4, dashOffset = 0;
    cairo_line_cap_t lineCap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t lineJoin = CAIRO_LINE_JOIN_MITER;
    std::vector<double> dashes;
    bool strokeFirst = false; // paint-order puts the stroke under the fill
    std::string clipPath;      // not inherited
    std::string fontFamily = "sans-serif";
    double fontSize = 16;
    int fontWeight = 400;
    enum Anchor : unsigned char { Start, Middle, End } textAnchor = Start;
    Color currentColor;
};

struct Node {
    enum Kind : unsigned char { Group, Shape, ClipPath }; // text is a shape: its glyphs' outlines
    Kind kind = Group;
    std::string id;
    Node* parent = nullptr;
    cairo_matrix_t transform;
    Style style;
    PathData path;                // shapes
    double box[4] = {0, 0, 0, 0}; // shapes: the path's extents (objectBoundingBox units)
    bool hasBox = false;
    bool clipUserSpace = true; // clip paths: clipPathUnits
    std::vector<std::unique_ptr<Node>> children;
};

// A whole file: what is drawn, what is referenced, and the box it is drawn in.
struct Document {
    Node root; // the <svg> element as a group
    std::map<std::string, Node*> byId;
    std::map<std::string, Node*> clipPaths;
    std::vector<std::unique_ptr<Node>> unrendered; // clip paths, drawn only through references
    std::map<std::string, Gradient> gradients;
    // Drawn in user coordinates, unclipped: the viewBox only sizes percentages.
    double viewBoxX = 0, viewBoxY = 0, viewBoxWidth = 0, viewBoxHeight = 0;
};

} // namespace rt::detail::svg
