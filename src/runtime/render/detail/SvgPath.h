#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <string>
#include <string_view>

#include "runtime/render/detail/SvgModel.h"

namespace rt::detail::svg {

// Path data ("M 0 0 L 10 0 A ..."), read up to its first error as SVG renders it; the error, if
// any, goes to `error`.
PathData parsePathData(std::string_view d, std::string* error = nullptr);

// The basic shapes as paths, starting where their outlines start (dashes begin there).
PathData rectPath(double x, double y, double width, double height, double rx, double ry);
PathData ellipsePath(double cx, double cy, double rx, double ry);
PathData polyPath(std::string_view points, bool closed);

// An elliptical arc from the current point (x0, y0), as SVG's arc command draws it.
void appendArc(PathData& path, double x0, double y0, double rx, double ry, double angleDegrees, bool largeArc,
               bool sweep, double x, double y);

// Numbers as SVG writes them: "-1.5e2", ".5.5", "10-2", separated by spaces and/or one comma.
class NumberReader {
public:
    explicit NumberReader(std::string_view text) : text_(text) {}
    bool number(double& out);
    bool flag(bool& out);
    void skipSeparators();
    bool atEnd();
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void advance() { ++pos_; }
    size_t position() const { return pos_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

} // namespace rt::detail::svg
