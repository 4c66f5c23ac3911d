/*
 * Does the work behind the two symbol tools: a sorted, tab-separated list of a library's symbols,
 * and a PNG of one symbol. For the picture, the symbol is built, put on the current runtime's
 * stage, set to its frame and stilled; only then is it measured and drawn onto a surface sized to
 * fit it.
 */
#include "app/SymbolTools.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "runtime/assets/Library.h"
#include "runtime/core/Error.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/render/Renderer.h"

namespace app {

namespace {

// The two casts are tested separately because an object may be both a clip and a container; its
// children are visited either way.
void stopAll(rt::DisplayObject& object) {
    if (auto clip = dynamic_cast<rt::MovieClip*>(&object)) clip->stop();
    if (auto container = dynamic_cast<rt::DisplayObjectContainer*>(&object))
        for (const auto& child : container->children()) stopAll(*child);
}

void paintChecker(cairo_t* cr, int w, int h) {
    constexpr int cell = 8;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.92);
    // Odd rows start one cell in, which staggers the pattern: at y = 8 the first grey square is at
    // x = 8 and the next at 24. The squares gather in one path, filled once at the end.
    for (int y = 0; y < h; y += cell)
        for (int x = (y / cell % 2) * cell; x < w; x += 2 * cell) cairo_rectangle(cr, x, y, cell, cell);
    cairo_fill(cr);
}

} // namespace

void listSymbols(const rt::Library& library, std::ostream& out) {
    auto symbols = library.symbols();
    std::sort(symbols.begin(), symbols.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& s : symbols)
        out << s.name << '\t' << (s.className.empty() ? "-" : s.className) << '\t'
            << (s.type.empty() ? "clip" : s.type) << '\t' << s.frames << '\n';
}

void renderSymbol(const SymbolPicture& picture, const std::string& pngPath) {
    auto object = rt::Library::create(picture.symbol);
    if (!object) throw rt::Error("symbol " + picture.symbol + " could not be built");
    // On the stage, as in the game (symbols may look for it), but drawn alone.
    rt::Runtime::current().stagePtr()->addChild(object);
    if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(object)) {
        if (picture.frame > clip->totalFrames())
            throw rt::Error("symbol " + picture.symbol + " has " + std::to_string(clip->totalFrames()) +
                            " frames, not " + std::to_string(picture.frame));
        clip->gotoAndStop(picture.frame);
    } else if (picture.frame != 1) {
        throw rt::Error("symbol " + picture.symbol + " has a single frame");
    }
    // Comes after the jump, so that the clips present on the chosen frame are the ones stopped.
    stopAll(*object);

    rt::Rectangle b = object->getBounds(object.get());
    // A symbol with nothing to measure still gets a picture: a 64 by 64 area centred on its
    // origin.
    if (b.isEmpty()) b = {-32, -32, 64, 64};
    const double s = picture.scale;
    const int margin = 16;
    // Rounded up so that a partly covered last pixel is kept: a width of 100.5 at scale 2 gives
    // 201, plus 32 of margin, 233 pixels.
    int w = static_cast<int>(std::ceil(b.width * s)) + 2 * margin;
    int h = static_cast<int>(std::ceil(b.height * s)) + 2 * margin;
    if (w > 16384 || h > 16384) throw rt::Error("symbol " + picture.symbol + " is too large at that scale");
    rt::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(surface.get());
    if (!picture.transparent) paintChecker(cr, w, h);
    // Drawn in its own coordinates: a fresh symbol sits at the origin, unscaled.
    object->setMatrix({});
    // Moves the top left corner of the bounds to the margin: with b.x = -20 and scale 2 the shift
    // is 16 + 40 = 56, so the left edge lands at -40 + 56 = 16.
    rt::Matrix place{s, 0, 0, s, margin - b.x * s, margin - b.y * s};
    rt::Renderer(cr).drawObject(*object, place, 1);
    cairo_destroy(cr);
    rt::writePng(surface.get(), pngPath);
}

} // namespace app
