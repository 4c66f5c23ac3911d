#include "runtime/render/detail/SvgText.h"

#include <pango/pangocairo.h>

#include <memory>
#include <string>

namespace rt::svg {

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

void appendTextPath(cairo_t* cr, const Node& text) {
    // Outlines at the font's own metrics: no hinting, no rounding, so every scale lays out alike.
    std::unique_ptr<PangoContext, Unref> context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context.get(), FALSE);

    const Style& s = text.style;
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, familyList(s.fontFamily).c_str());
    pango_font_description_set_weight(font, static_cast<PangoWeight>(s.fontWeight));
    pango_font_description_set_absolute_size(font, s.fontSize * PANGO_SCALE);
    std::unique_ptr<PangoLayout, Unref> layout(pango_layout_new(context.get()));
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    pango_layout_set_text(layout.get(), text.text.c_str(), -1);

    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    double width = static_cast<double>(logical.width) / PANGO_SCALE;
    double shift = s.textAnchor == Style::Middle ? width / 2 : s.textAnchor == Style::End ? width : 0;
    double baseline = static_cast<double>(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
    cairo_move_to(cr, text.x - shift, text.y - baseline);
    pango_cairo_layout_path(cr, layout.get());
}

} // namespace rt::svg
