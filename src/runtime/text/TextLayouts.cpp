/*
 * Makes Pango layouts in one lazily built context and keeps a byte account of the fields that hold
 * them. A field reports each use through `used`, which moves it to the front of the recency list
 * and may trim others from the back. `entries_`, `lru_` and `bytes_` change together, so an
 * entry's stored size is the amount subtracted when it leaves.
 */
#include "runtime/text/TextLayouts.h"

#include <pango/pangocairo.h>

#include "runtime/text/TextField.h"

namespace rt {

TextLayouts& TextLayouts::shared() {
    static auto* layouts = new TextLayouts(); // fields held by other statics may die after ordinary ones
    return *layouts;
}

PangoLayout* TextLayouts::newLayout() {
    if (!context_) {
        context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context_, FALSE);
    }
    return pango_layout_new(context_);
}

// 100 bytes of text count as 1024 + 4800 = 5824 bytes.
size_t TextLayouts::estimate(size_t textBytes) {
    // The layout object, its lines and runs, and per character the glyph, its logical attributes
    // and the text itself.
    return 1024 + textBytes * 48;
}

void TextLayouts::used(const TextField& field, size_t bytes) {
    auto [it, added] = entries_.try_emplace(&field);
    if (added) {
        lru_.push_front(&field);
        it->second.lru = lru_.begin();
    } else {
        // Splicing moves the node without invalidating the iterator stored in the entry.
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        bytes_ -= it->second.bytes;
    }
    it->second.bytes = bytes;
    bytes_ += bytes;
    if (bytes_ > budget_) trim(&field);
}

void TextLayouts::forget(const TextField& field) {
    auto it = entries_.find(&field);
    if (it == entries_.end()) return;
    bytes_ -= it->second.bytes;
    lru_.erase(it->second.lru);
    entries_.erase(it);
}

void TextLayouts::setByteBudget(size_t bytes) {
    budget_ = bytes;
    trim(lru_.empty() ? nullptr : lru_.front());
}

// Both callers pass the front field, so the loop empties the list up to it and stops, even if that
// one layout exceeds the budget.
void TextLayouts::trim(const TextField* keep) {
    while (bytes_ > budget_ && !lru_.empty() && lru_.back() != keep) {
        const TextField* victim = lru_.back();
        // Forgotten first, so the account no longer counts the layout when the field drops it.
        forget(*victim);
        victim->dropLayout();
    }
}

} // namespace rt
