// SPDX-License-Identifier: GPL-3.0-or-later
// hypot() for the browser's build, to the last bit as the desktop's C library gives it: the
// game's distances (engine::Vec2::length) go into every battle's state, so a run in the page
// only ends with the desktop's digest if they are the same numbers. emscripten's C library
// rounds some differently; this is the square root corrected by the residual of the rounded
// one (C. F. Borges, "An improved algorithm for hypot(a, b)", 2019), which the desktop's also
// uses, computed in the same order. Exact powers of two keep the squares away from overflow
// and underflow.

#include <cmath>

extern "C" double hypot(double x, double y) {
    double ax = std::fabs(x), ay = std::fabs(y);
    if (std::isinf(ax) || std::isinf(ay)) return INFINITY;
    if (std::isnan(ax) || std::isnan(ay)) return ax + ay;
    if (ax < ay) {
        const double t = ax;
        ax = ay;
        ay = t;
    }
    if (ay == 0.0) return ax;
    double scale = 1.0;
    if (ax > 0x1p+500) {
        ax *= 0x1p-600;
        ay *= 0x1p-600;
        scale = 0x1p+600;
    } else if (ay < 0x1p-500) {
        ax *= 0x1p+600;
        ay *= 0x1p+600;
        scale = 0x1p-600;
    }
    if (ay < ax * 0x1p-54) return scale * ax;  // too small a side to change the sum
    double h = std::sqrt(ax * ax + ay * ay);
    double t1, t2;
    if (h <= 2.0 * ay) {
        const double delta = h - ay;
        t1 = ax * (2.0 * delta - ax);
        t2 = (delta - 2.0 * (ax - ay)) * delta;
    } else {
        const double delta = h - ax;
        t1 = 2.0 * delta * (ax - 2.0 * ay);
        t2 = (4.0 * delta - ay) * ay + delta * delta;
    }
    h -= (t1 + t2) / (2.0 * h);
    return scale * h;
}
