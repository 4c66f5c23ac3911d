/*
 * Draws a display object and its descendants with cairo, parents before children. paintNode
 * applies an object's matrix and alpha; paintInside draws its content and hands each child back to
 * paintNode. A mask goes through the same pair with asMask set, which ignores visibility, alpha
 * and further masks.
 */
#include "runtime/core/detail/PaintTree.h"

#include <cairo.h>

#include <cmath>

#include "runtime/core/DisplayObjectContainer.h"

namespace rt::detail {

namespace {
bool applyMatrix(cairo_t* cr, const Matrix& m) {
    // A singular or non-finite matrix would put the cairo context into an error state that stays,
    // so the node is skipped instead.
    if (m.a * m.d - m.b * m.c == 0 || !std::isfinite(m.a * m.d - m.b * m.c)) return false;
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_transform(cr, &cm);
    return true;
}

// The larger of the two axis scales: a = 2, d = 3 without skew gives 3.
double scaleOf(const Matrix& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

void paintNode(cairo_t* cr, const DisplayObject& o, double scale, bool asMask);

// Content and children in the object's own space (the transform is already applied).
void paintInside(cairo_t* cr, const DisplayObject& o, double scale, bool asMask) {
    o.paintContent(cr, scale);
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o)) {
        auto children = c->children(); // painting must not be disturbed by changes
        for (const auto& child : children)
            if (child) paintNode(cr, *child, scale, asMask);
    }
}

void paintNode(cairo_t* cr, const DisplayObject& o, double scale, bool asMask) {
    if (!asMask && (!o.visible() || o.isMask())) return;
    double alpha = asMask ? 1.0 : std::clamp(o.alpha(), 0.0, 1.0);
    if (alpha <= 0) return;
    Matrix m = o.matrix();
    cairo_save(cr);
    if (!applyMatrix(cr, m)) {
        cairo_restore(cr);
        return;
    }
    double inner = scale * scaleOf(m);
    auto mask = asMask ? nullptr : o.mask();
    bool group = alpha < 1 || mask;
    // Alpha and masks act on the finished picture of the subtree; applied to each child alone,
    // overlapping children would show through each other.
    if (group) cairo_push_group(cr);
    paintInside(cr, o, inner, asMask);
    if (mask) {
        cairo_pattern_t* content = cairo_pop_group(cr);
        // The mask in this object's space: from the mask's root space into ours.
        Matrix rel = o.concatenatedMatrix().inverted() * mask->concatenatedMatrix() * mask->matrix().inverted();
        cairo_push_group(cr);
        cairo_save(cr);
        // rel ends at the space of the mask's parent, because paintNode applies the mask's own
        // matrix itself.
        if (applyMatrix(cr, rel)) paintNode(cr, *mask, inner, true);
        cairo_restore(cr);
        cairo_pattern_t* maskPattern = cairo_pop_group(cr);
        // cairo_mask takes no alpha, so the masked picture is collected in one more group and
        // painted with alpha from there.
        if (alpha < 1) cairo_push_group(cr);
        cairo_set_source(cr, content);
        cairo_mask(cr, maskPattern);
        cairo_pattern_destroy(maskPattern);
        cairo_pattern_destroy(content);
        if (alpha < 1) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
    } else if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}
} // namespace

void paintTree(cairo_t* cr, const DisplayObject& object, double deviceScale) {
    paintNode(cr, object, deviceScale, false);
}

} // namespace rt::detail
