#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <cairo.h>

#include "runtime/render/detail/SvgModel.h"

namespace rt::detail::svg {

// A box in the drawing's user coordinates; empty when nothing was added.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;
    void add(double x, double y);
    void add(const Box& other);
};

// Draws a parsed document (or one element of it, in its place) on Cairo, in user coordinates.
class Painter {
public:
    explicit Painter(const Document& document) : doc_(document) {}
    // `element` null: the whole drawing.
    void draw(cairo_t* cr, const Node* element) const;
    // Ink bounds: the box of every fill and stroke (see boundsOf).
    Box inkBounds(const Node* element) const;

private:
    void drawNode(cairo_t* cr, const Node& node) const;
    void paintShape(cairo_t* cr, const Node& node, double alpha) const;
    bool setSource(cairo_t* cr, const Paint& paint, double alpha, const Node& node) const;
    bool applyClip(cairo_t* cr, const Node& node) const;
    void clipToShape(cairo_t* cr, const Node& node) const;
    Box objectBox(const Node& node) const;
    Box boundsOf(cairo_t* cr, const Node& node, const cairo_matrix_t& toRoot) const;
    cairo_matrix_t ancestorsTransform(const Node& node) const;

    const Document& doc_;
};

} // namespace rt::detail::svg
