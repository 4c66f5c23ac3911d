#pragma once
#include <array>
#include <functional>
#include <cstdint>
#include <unordered_map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "runtime/core/Geometry.h"

namespace rt {

struct Raster;

// Rasters of drawings in motion (turning, growing, gliding), one per rotation step, scale step and
// quarter pixel (half pixel for large drawings), each resampled once from a scale bucket's raster
// and then blitted on whole pixels. A drawing that turns back and forth, or twins at other angles,
// reuse them instead of resampling every pixel every frame. Steps are fine enough that no point of
// the drawing lands more than about half a pixel from where the exact transform puts it.
class MotionRasters {
public:
    // Farthest a point may move by rounding the angle, and by rounding scale and skew (pixels).
    // Half a pixel, not less, on art in motion: with finer angles a few hundred drawings turning at
    // once need more steps than the cache holds, and nearly all of them are resampled every frame.
    static constexpr double kTurnDrift = 0.5;
    static constexpr double kShapeDrift = 0.05;
    static constexpr int kPhaseSteps = 4; // sub-pixel offsets in quarters: at most 1/8 pixel off
    // Making one costs a little more than resampling the drawing onto the target, and pays back
    // only once it is blitted again: a frame spends kBudgetMs making them, and more (up to
    // kMostBudgetMs) the more of them the frame before blitted. Past that, drawings are resampled.
    static constexpr double kBudgetMs = 4;
    static constexpr double kBudgetPerHitMs = 0.02;
    static constexpr double kMostBudgetMs = 8;
    // A frame makes none of more than kMostPixels: on fresh pages one a good part of the screen's
    // size costs several milliseconds (made on the prefetch thread, if any, while it is resampled).
    static constexpr double kMostPixels = 512 * 1024;

    // Where a transform falls: the cell names the raster (angle step, x scale, skew, y scale and
    // the sub-pixel offsets), `snapped` is the transform it is made at, but for the whole-pixel
    // offset (x, y) at which it is blitted.
    struct Placement {
        std::array<int, 6> cell{};
        Matrix snapped;
        int x = 0, y = 0;
    };
    // Nothing for transforms that are flat or too far out. `reach` is the distance of the
    // drawing's farthest ink from its registration point (user units), which sets the angle step.
    // `phaseSteps` (dividing kPhaseSteps) sets how finely sub-pixel offsets are told apart; the
    // cell counts them in quarters all the same.
    static std::optional<Placement> place(const Rectangle& bounds, double reach, const Matrix& m,
                                          int phaseSteps = kPhaseSteps);
    // The farthest ink of a raster of the drawing from user point (0, 0); 0 when it has none.
    static double reachOf(const Raster& raster);

    // The drawing of user bounds `bounds` resampled from `source` (bilinear, as the drawing would be
    // painted straight from it) at transform `snapped`; pixel (0, 0) sits at device pixel `origin`.
    static std::unique_ptr<Raster> resample(const Raster& source, const Rectangle& bounds, const Matrix& snapped);

    // This frame's time for making rasters: `frame` is the cache's frame counter.
    bool budgetLeft(unsigned long frame);
    void spent(double ms) { msThisFrame_ += ms; }
    void blitted(unsigned long frame);

    // The reach of a drawing, measured on its first raster and kept, so that its steps never change.
    // `element` is the art cache's interned element id.
    double reach(unsigned long document, uint32_t element, const std::function<const Raster*()>& firstRaster);

private:
    std::unordered_map<uint64_t, double> reaches_; // by document and element
    void startFrame(unsigned long frame);
    unsigned long frame_ = 0;
    double msThisFrame_ = 0;
    int blitsThisFrame_ = 0, blitsLastFrame_ = 0;
};

} // namespace rt
