#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/core/Geometry.h"

typedef struct _cairo cairo_t;

namespace rt {

// Vector drawing commands kept as geometry, so that bounds and shape hit tests are exact.
// Colours are 0xRRGGBB; alpha 0..1.
class Graphics {
public:
    void clear();
    void beginFill(uint32_t color, double alpha = 1.0);
    void endFill();
    void lineStyle(double thickness = -1, uint32_t color = 0, double alpha = 1.0); // thickness < 0: no line

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay);

    void drawRect(double x, double y, double width, double height);
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth, double ellipseHeight = -1);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);

    bool empty() const;
    // Bounds include half of each stroke's width.
    Rectangle bounds() const;
    // True inside any filled area or on any stroke.
    bool hitTest(const Point& p) const;
    void paint(cairo_t* cr) const;
    // Paints faded by `alpha` with the alpha in the colour, which matches a faded group only when
    // no two paint items meet inside cr's clip: true when painted, false (nothing painted) when
    // they may meet.
    bool paintFaded(cairo_t* cr, double alpha) const;

    struct Command;
    const std::vector<Command>& commands() const { return commands_; }

    // The commands resolved into fills and strokes (built lazily, shared by copies).
    struct Built;

private:
    void push(const Command& c);
    const Built& built() const;
    void paintItems(cairo_t* cr, double fade) const;
    std::vector<Command> commands_;
    mutable std::shared_ptr<const Built> built_;
};

struct Graphics::Command {
    enum class Kind { BeginFill, EndFill, LineStyle, MoveTo, LineTo, CurveTo, CubicTo, Rect, RoundRect, Ellipse };
    Kind kind;
    double v[6] = {0, 0, 0, 0, 0, 0};
    uint32_t color = 0;
    double alpha = 1;
};

} // namespace rt
