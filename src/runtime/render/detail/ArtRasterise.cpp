#include "runtime/render/detail/ArtRasterise.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "runtime/core/Log.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/RasterMemory.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/Renderer.h"

namespace rt::detail {

namespace {

constexpr double kSubpixelSteps = 8; // baked sub-pixel offsets: drift at most 1/16 pixel

// Renders the drawing into the raster's surface once `place` has set where it goes; a drawing that
// throws leaves what it drew.
template <class Place>
void drawInto(Raster& raster, const SvgDocument& document, const std::string& elementId, const Place& place,
              std::string* error) {
    cairo_t* cr = cairo_create(raster.surface);
    place(cr);
    try {
        document.render(cr, elementId);
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        else
            warn(std::string("artError: ") + e.what());
    }
    cairo_destroy(cr);
    cairo_surface_flush(raster.surface);
}

} // namespace

std::unique_ptr<Raster> rasterise(const SvgDocument& document, const std::string& elementId, double scale,
                                  std::string* error) {
    auto raster = std::make_unique<Raster>();
    Rectangle b = document.bounds(elementId);
    if (b.isEmpty()) return raster; // no ink: an empty raster, remembered so it is not measured again
    double longest = std::max(b.width, b.height) * scale;
    if (longest > kMaxRasterSide - 2) scale *= (kMaxRasterSide - 2) / longest;
    double px0 = std::floor(b.x * scale) - 1, py0 = std::floor(b.y * scale) - 1;
    double px1 = std::ceil(b.right() * scale) + 1, py1 = std::ceil(b.bottom() * scale) + 1;
    raster->width = static_cast<int>(px1 - px0);
    raster->height = static_cast<int>(py1 - py0);
    raster->scale = scale;
    raster->origin = {px0 / scale, py0 / scale};
    raster->userToPixel = {scale, 0, 0, scale, -px0, -py0};
    raster->surface = RasterMemory::newSurface(raster->width, raster->height);
    const Point origin = raster->origin;
    drawInto(*raster, document, elementId, [&](cairo_t* cr) {
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -origin.x, -origin.y);
    }, error);
    return raster;
}

std::unique_ptr<Raster> bake(const SvgDocument& document, const std::string& elementId, const Matrix& m,
                             std::string* error) {
    auto raster = std::make_unique<Raster>();
    Rectangle device = m.transformRect(document.bounds(elementId));
    double px0 = std::floor(device.x) - 1, py0 = std::floor(device.y) - 1;
    double px1 = std::ceil(device.right()) + 1, py1 = std::ceil(device.bottom()) + 1;
    raster->width = static_cast<int>(px1 - px0);
    raster->height = static_cast<int>(py1 - py0);
    raster->origin = {px0, py0};
    raster->scale = deviceScaleOf(m);
    raster->userToPixel = {m.a, m.b, m.c, m.d, m.tx - px0, m.ty - py0};
    raster->surface = RasterMemory::newSurface(raster->width, raster->height);
    // Shrunk below a pixel (a grow or shrink tween at its end) it shows nothing, and the SVG
    // renderer refuses such sizes: leave the raster clear.
    if (device.width < 0.5 || device.height < 0.5) return raster;
    drawInto(*raster, document, elementId, [&](cairo_t* cr) {
        cairo_matrix_t toPixels;
        cairo_matrix_init(&toPixels, m.a, m.b, m.c, m.d, m.tx - px0, m.ty - py0);
        cairo_set_matrix(cr, &toPixels);
    }, error);
    return raster;
}

bool BakeCell::place(const Rectangle& b, const Matrix& m) {
    // A coefficient off by e moves a point (x, y) by at most e * (|x| + |y|); rounding to the grid
    // is off by half a step, the sub-pixel offset by half a sub-pixel step: together kBakeDrift.
    double extent = std::max(std::abs(b.x), std::abs(b.right())) + std::max(std::abs(b.y), std::abs(b.bottom()));
    step = 2 * (ArtCache::kBakeDrift - 0.5 / kSubpixelSteps) / std::max(extent, 1.0);
    const double linear[4] = {m.a, m.b, m.c, m.d};
    for (int i = 0; i < 4; ++i) {
        double q = std::round(linear[i] / step);
        if (!std::isfinite(q) || std::abs(q) > 1e9) return false;
        cell[i] = static_cast<int>(q);
    }
    if (!std::isfinite(m.tx) || !std::isfinite(m.ty) || std::abs(m.tx) > 1e7 || std::abs(m.ty) > 1e7) return false;
    cell[4] = static_cast<int>(std::round((m.tx - std::floor(m.tx)) * kSubpixelSteps));
    cell[5] = static_cast<int>(std::round((m.ty - std::floor(m.ty)) * kSubpixelSteps));
    return true;
}

Matrix BakeCell::snapped() const {
    return {cell[0] * step, cell[1] * step, cell[2] * step, cell[3] * step, cell[4] / kSubpixelSteps,
            cell[5] / kSubpixelSteps};
}

bool tooBigToBake(const Rectangle& device) {
    return device.width * device.height > kMaxBakedPixels || device.width > kMaxRasterSide ||
           device.height > kMaxRasterSide;
}

} // namespace rt::detail
