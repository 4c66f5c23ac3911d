/*
 * Rectangle union and the affine matrix arithmetic for placing, nesting and undoing transforms.
 */
#include "runtime/core/Geometry.h"

#include <cmath>

namespace rt {

Rectangle Rectangle::united(const Rectangle& o) const {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return o;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
    return {l, t, r - l, b - t};
}

Matrix Matrix::operator*(const Matrix& i) const {
    // The right-hand matrix acts first, so its translation passes through this one's linear part:
    // a scale by 2 times a move by 5 gives tx = 10.
    Matrix m;
    m.a = a * i.a + c * i.b;
    m.b = b * i.a + d * i.b;
    m.c = a * i.c + c * i.d;
    m.d = b * i.c + d * i.d;
    m.tx = a * i.tx + c * i.ty + tx;
    m.ty = b * i.tx + d * i.ty + ty;
    return m;
}

Matrix Matrix::inverted() const {
    double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return Matrix{0, 0, 0, 0, 0, 0};
    Matrix m;
    m.a = d / det;
    m.b = -b / det;
    m.c = -c / det;
    m.d = a / det;
    // The translation is undone through the inverted linear part: a = d = 2 with tx = 10 gives a =
    // 0.5 and tx = -5.
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
    Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}), transformPoint({r.x, r.bottom()}),
                  transformPoint({r.right(), r.bottom()})};
    // All four corners are needed, since rotation or a negative scale can make any of them the
    // extreme.
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const Point& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

Matrix Matrix::compose(double x, double y, double scaleX, double scaleY, double rotationDeg) {
    double cs, sn;
    // Brought into one turn, so -90 becomes 270 and quarter turns get exact values, free of the
    // rounding in sin and cos.
    double r = std::fmod(rotationDeg, 360.0);
    if (r < 0) r += 360.0;
    if (r == 0) { cs = 1; sn = 0; }
    else if (r == 90) { cs = 0; sn = 1; }
    else if (r == 180) { cs = -1; sn = 0; }
    else if (r == 270) { cs = 0; sn = -1; }
    else {
        double rad = r * M_PI / 180.0;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    // Scales first, then rotates, then moves.
    Matrix m;
    m.a = scaleX * cs;
    m.b = scaleX * sn;
    m.c = -scaleY * sn;
    m.d = scaleY * cs;
    m.tx = x;
    m.ty = y;
    return m;
}

} // namespace rt
