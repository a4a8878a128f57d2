// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The battle's own square-root relatives and trigonometry. Distances and turns go into every
// battle's state, so the same battle must give the same numbers to the last bit on every
// machine and in every build: the desktop's and the page's. C libraries do not promise that
// (they round some results differently, and pick faster versions by processor), so the game
// computes these itself, with nothing but additions, multiplications, divisions and square
// roots, which IEEE 754 rounds one way everywhere, in an order the compiler keeps (the game is
// built with -ffp-contract=off, so no multiply-add fuses two of them into one rounding).

#include <cmath>

namespace engine::trig {

// sqrt(x² + y²) without overflow or underflow on the way, within one unit in the last place:
// the square root corrected by the residual of the rounded one (C. F. Borges, "An improved
// algorithm for hypot(a, b)", 2019), the same numbers as the GNU C library gives.
inline double hypot(double x, double y) {
    double ax = std::fabs(x), ay = std::fabs(y);
    if (std::isinf(ax) || std::isinf(ay)) return INFINITY;
    if (std::isnan(ax) || std::isnan(ay)) return ax + ay;
    if (ax < ay) {
        const double t = ax;
        ax = ay;
        ay = t;
    }
    if (ay == 0.0) return ax;
    // Exact powers of two keep the squares away from overflow and underflow.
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

// The sine and cosine of one angle in radians, within about one unit in the last place for
// |a| below a million; beyond, still the same numbers everywhere, less close. NaN for an
// infinite or NaN angle.
struct SinCos {
    double sin, cos;
};
SinCos sincos(double a);
inline double sin(double a) { return sincos(a).sin; }
inline double cos(double a) { return sincos(a).cos; }

// The angle of the point (x, y) from the x axis, in [-pi, pi], within two units in the last
// place, with the C library's answers
// for zeros and infinities (atan2(+0, -1) is pi, atan2(-0, -1) is -pi).
double atan2(double y, double x);

}  // namespace engine::trig
