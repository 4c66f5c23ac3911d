#pragma once
#include <algorithm>
#include <cmath>

namespace rt {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
    static double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(double px, double py) const { return px >= x && px < right() && py >= y && py < bottom(); }
    bool intersects(const Rectangle& o) const {
        return !isEmpty() && !o.isEmpty() && o.x < right() && x < o.right() && o.y < bottom() && y < o.bottom();
    }
    // Union that ignores empty rectangles.
    Rectangle united(const Rectangle& o) const;
    bool operator==(const Rectangle&) const = default;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // this applied after `inner`: (outer * inner)(p) = outer(inner(p)).
    Matrix operator*(const Matrix& inner) const;
    Matrix inverted() const; // identity-safe: a singular matrix inverts to all zeros
    Rectangle transformRect(const Rectangle& r) const; // axis-aligned box of the transformed corners
    bool operator==(const Matrix&) const = default;

    static Matrix compose(double x, double y, double scaleX, double scaleY, double rotationDeg);
};

} // namespace rt
