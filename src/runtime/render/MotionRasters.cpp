#include "runtime/render/MotionRasters.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/render/Raster.h"
#include "runtime/render/RasterMemory.h"

namespace rt {

namespace {

constexpr double kFarOut = 1e7;
constexpr double kMostSteps = 1e9;
constexpr int kFewestAngles = 16;
constexpr int kMostAngles = 1 << 20;
constexpr double kCropWorthIt = 0.85; // of the pixels: copying a raster for less saves too little

bool quantise(double v, double step, int& out) {
    double q = std::round(v / step);
    if (!std::isfinite(q) || std::abs(q) > kMostSteps) return false;
    out = static_cast<int>(q);
    return true;
}

// A whole pixel and the step of `perPixel` within it (in quarters), rounded to the nearest step.
void splitOffset(double t, int perPixel, int& whole, int& phase) {
    const double steps = std::round(t * perPixel);
    whole = static_cast<int>(std::floor(steps / perPixel));
    phase = static_cast<int>(steps - double(whole) * perPixel) * (MotionRasters::kPhaseSteps / perPixel);
}

// Turned, a drawing's box covers up to twice its ink: keep only the pixels that have some, so that
// more steps fit in the cache and the blits touch less.
void cropToInk(Raster& raster) {
    const int w = raster.width, h = raster.height;
    const int stride = cairo_image_surface_get_stride(raster.surface);
    const unsigned char* data = cairo_image_surface_get_data(raster.surface);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        int first = 0;
        while (first < w && row[first] == 0) ++first;
        if (first == w) continue;
        int last = w - 1;
        while (row[last] == 0) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) x0 = y0 = x1 = y1 = 0; // nothing drawn: one clear pixel
    const int cw = x1 - x0 + 1, ch = y1 - y0 + 1;
    if (double(cw) * ch > kCropWorthIt * w * h) return;
    cairo_surface_t* cropped = RasterMemory::newSurface(cw, ch);
    cairo_t* cr = cairo_create(cropped);
    cairo_set_source_surface(cr, raster.surface, -x0, -y0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(cropped);
    cairo_surface_destroy(raster.surface);
    raster.surface = cropped;
    raster.width = cw;
    raster.height = ch;
    raster.origin = {raster.origin.x + x0, raster.origin.y + y0};
    raster.userToPixel.tx -= x0;
    raster.userToPixel.ty -= y0;
}

} // namespace

std::optional<MotionRasters::Placement> MotionRasters::place(const Rectangle& bounds, double reach, const Matrix& m,
                                                             int phaseSteps) {
    if (phaseSteps <= 0 || kPhaseSteps % phaseSteps != 0) return std::nullopt;
    const double parts[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    for (double v : parts)
        if (!std::isfinite(v) || std::abs(v) > kFarOut) return std::nullopt;
    // The linear part as a turn after an upright shape: m = R(angle) * [sx k; 0 sy].
    const double sx = std::hypot(m.a, m.b);
    if (sx <= 0) return std::nullopt;
    const double angle = std::atan2(m.b, m.a);
    const double cosA = m.a / sx, sinA = m.b / sx;
    const double k = m.c * cosA + m.d * sinA;
    const double sy = -m.c * sinA + m.d * cosA;

    // Rounding a coefficient by e moves a point (x, y) by at most e * (|x| + |y|).
    const double extent = std::max(std::abs(bounds.x), std::abs(bounds.right())) +
                          std::max(std::abs(bounds.y), std::abs(bounds.bottom()));
    const double shapeStep = 2 * kShapeDrift / std::max(extent, 1.0);
    Placement p;
    if (!quantise(sx, shapeStep, p.cell[1]) || !quantise(k, shapeStep, p.cell[2]) ||
        !quantise(sy, shapeStep, p.cell[3]))
        return std::nullopt;
    if (p.cell[1] == 0 || p.cell[3] == 0) return std::nullopt; // flattened to a line
    const double qsx = p.cell[1] * shapeStep, qk = p.cell[2] * shapeStep, qsy = p.cell[3] * shapeStep;

    // Rounding the angle by e moves a point at distance r by r * e: the farthest ink sets the step,
    // stretched by the shape at most by its largest singular value (and never beyond the box).
    const double sum = qsx * qsx + qk * qk + qsy * qsy, det = qsx * qsy;
    const double stretch = std::sqrt((sum + std::sqrt(std::max(sum * sum - 4 * det * det, 0.0))) / 2);
    double corners = 0;
    for (double x : {bounds.x, bounds.right()})
        for (double y : {bounds.y, bounds.bottom()}) corners = std::max(corners, std::hypot(qsx * x + qk * y, qsy * y));
    const double far = std::max(std::min(stretch * reach, corners), 1.0);
    const double angles = std::clamp(std::ceil(M_PI * far / kTurnDrift), double(kFewestAngles), double(kMostAngles));
    const double turnStep = 2 * M_PI / angles;
    const int n = static_cast<int>(angles);
    p.cell[0] = ((static_cast<int>(std::round(angle / turnStep)) % n) + n) % n;

    const double qa = p.cell[0] * turnStep, c = std::cos(qa), s = std::sin(qa);
    splitOffset(m.tx, phaseSteps, p.x, p.cell[4]);
    splitOffset(m.ty, phaseSteps, p.y, p.cell[5]);
    p.snapped = {c * qsx,
                 s * qsx,
                 c * qk - s * qsy,
                 s * qk + c * qsy,
                 double(p.cell[4]) / kPhaseSteps,
                 double(p.cell[5]) / kPhaseSteps};
    return p;
}

std::unique_ptr<Raster> MotionRasters::resample(const Raster& source, const Rectangle& bounds, const Matrix& snapped) {
    auto raster = std::make_unique<Raster>();
    const Rectangle device = snapped.transformRect(bounds);
    const double px0 = std::floor(device.x) - 1, py0 = std::floor(device.y) - 1;
    const double px1 = std::ceil(device.right()) + 1, py1 = std::ceil(device.bottom()) + 1;
    raster->width = static_cast<int>(px1 - px0);
    raster->height = static_cast<int>(py1 - py0);
    raster->origin = {px0, py0};
    raster->scale = std::max(std::hypot(snapped.a, snapped.b), std::hypot(snapped.c, snapped.d));
    raster->userToPixel = {snapped.a, snapped.b, snapped.c, snapped.d, snapped.tx - px0, snapped.ty - py0};
    raster->surface = RasterMemory::newSurface(raster->width, raster->height);
    if (!source.surface) return raster;

    cairo_t* cr = cairo_create(raster->surface);
    const Matrix& u = raster->userToPixel;
    cairo_matrix_t toRaster, toSource;
    cairo_matrix_init(&toRaster, u.a, u.b, u.c, u.d, u.tx, u.ty);
    cairo_set_matrix(cr, &toRaster);
    const Matrix& s = source.userToPixel;
    cairo_matrix_init(&toSource, s.a, s.b, s.c, s.d, s.tx, s.ty);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source.surface);
    cairo_pattern_set_matrix(pattern, &toSource);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_flush(raster->surface);
    cropToInk(*raster);
    return raster;
}

double MotionRasters::reachOf(const Raster& raster) {
    if (!raster.surface || raster.scale <= 0) return 0;
    const int stride = cairo_image_surface_get_stride(raster.surface);
    const unsigned char* data = cairo_image_surface_get_data(raster.surface);
    const Matrix toUser = raster.userToPixel.inverted();
    double farthest = 0;
    auto consider = [&](int x, int y) {
        // The pixel's corner farthest from the registration point.
        for (int cy = 0; cy < 2; ++cy)
            for (int cx = 0; cx < 2; ++cx) {
                Point p = toUser.transformPoint({double(x + cx), double(y + cy)});
                farthest = std::max(farthest, std::hypot(p.x, p.y));
            }
    };
    for (int y = 0; y < raster.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        int first = 0;
        while (first < raster.width && row[first] == 0) ++first;
        if (first == raster.width) continue;
        int last = raster.width - 1;
        while (row[last] == 0) --last;
        consider(first, y); // along a row, the farthest point is at one of its ends
        consider(last, y);
    }
    return farthest;
}

double MotionRasters::reach(unsigned long document, uint32_t element,
                            const std::function<const Raster*()>& firstRaster) {
    const uint64_t key = uint64_t{document} << 32 ^ element;
    auto found = reaches_.find(key);
    if (found != reaches_.end()) return found->second;
    const Raster* raster = firstRaster();
    if (!raster) return -1; // not drawn yet: nothing to measure, nothing kept
    return reaches_[key] = reachOf(*raster);
}

void MotionRasters::startFrame(unsigned long frame) {
    if (frame == frame_) return;
    blitsLastFrame_ = frame == frame_ + 1 ? blitsThisFrame_ : 0;
    frame_ = frame;
    msThisFrame_ = 0;
    blitsThisFrame_ = 0;
}

bool MotionRasters::budgetLeft(unsigned long frame) {
    startFrame(frame);
    return msThisFrame_ < std::min(kBudgetMs + kBudgetPerHitMs * blitsLastFrame_, kMostBudgetMs);
}

void MotionRasters::blitted(unsigned long frame) {
    startFrame(frame);
    ++blitsThisFrame_;
}

} // namespace rt
