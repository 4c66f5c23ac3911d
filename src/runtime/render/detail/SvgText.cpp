#include "runtime/render/detail/SvgText.h"

#include <pango/pangocairo.h>

#include <memory>
#include <string>

namespace rt::detail::svg {

namespace {

// "Comfortaa, 'Noto Sans', sans-serif" as Pango's family list.
std::string familyList(const std::string& css) {
    std::string out;
    for (char c : css) {
        if (c == '"' || c == '\'') continue;
        if (c == ' ' && (out.empty() || out.back() == ',')) continue;
        out += c;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ',')) out.pop_back();
    return out;
}

struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
};

} // namespace

PathData textOutline(const std::string& text, double x, double y, const Style& s) {
    // Outlines at the font's own metrics: no hinting, no rounding, so every scale lays out alike.
    std::unique_ptr<PangoContext, Unref> context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context.get(), FALSE);

    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, familyList(s.fontFamily).c_str());
    pango_font_description_set_weight(font, static_cast<PangoWeight>(s.fontWeight));
    pango_font_description_set_absolute_size(font, s.fontSize * PANGO_SCALE);
    std::unique_ptr<PangoLayout, Unref> layout(pango_layout_new(context.get()));
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    pango_layout_set_text(layout.get(), text.c_str(), -1);

    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    double width = static_cast<double>(logical.width) / PANGO_SCALE;
    double shift = s.textAnchor == Style::Middle ? width / 2 : s.textAnchor == Style::End ? width : 0;
    double baseline = static_cast<double>(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
    // Laid out on an unbounded surface: Pango leaves out glyphs outside a surface.
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_t* cr = cairo_create(surface);
    cairo_move_to(cr, x - shift, y - baseline);
    pango_cairo_layout_path(cr, layout.get());
    cairo_path_t* path = cairo_copy_path(cr);
    PathData out;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO: out.moveTo(d[1].point.x, d[1].point.y); break;
        case CAIRO_PATH_LINE_TO: out.lineTo(d[1].point.x, d[1].point.y); break;
        case CAIRO_PATH_CURVE_TO:
            out.curveTo(d[1].point.x, d[1].point.y, d[2].point.x, d[2].point.y, d[3].point.x, d[3].point.y);
            break;
        case CAIRO_PATH_CLOSE_PATH: out.close(); break;
        }
    }
    cairo_path_destroy(path);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return out;
}

} // namespace rt::detail::svg
