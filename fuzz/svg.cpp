// SVG documents of the art: any text parses or is refused, and what parses is measured and drawn
// (whole and by each of a few ids) on a small surface.
#include <cairo.h>

#include "fuzz/FuzzSupport.h"
#include "runtime/core/Error.h"
#include "runtime/render/Drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& world = fuzz::World::get();
    try {
        auto doc = rt::SvgDocument::fromData(fuzz::bytes(data, size), "fuzz.svg");
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
        cairo_t* cr = cairo_create(surface);
        for (const char* id : {"", "a", "b", "c"}) {
            if (!doc->hasElement(id)) continue;
            doc->bounds(id);
            doc->render(cr, id);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    } catch (const rt::Error&) {
    }
    world.forgetLog();
    return 0;
}
