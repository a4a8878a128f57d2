// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small 2D maths for the scene tree: points, colours and affine transforms.
//
// Screen convention: x grows to the right, y grows downwards. A positive rotation turns
// counter-clockwise on screen, so a rotation by t carries the local axis (0, 1) onto
// (sin t, cos t) and (1, 0) onto (cos t, -sin t).

#include <cmath>

#include "engine/trig.hpp"

namespace engine {

inline constexpr double kPi = 3.14159265358979323846;

inline double deg_to_rad(double d) { return d * kPi / 180.0; }
inline double rad_to_deg(double r) { return r * 180.0 / kPi; }

struct Vec2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vec2() = default;
    constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(double k) const { return {x * k, y * k}; }
    constexpr Vec2 operator/(double k) const { return {x / k, y / k}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    double length() const { return axis_length(x, y); }
    // hypot, which answers |x| exactly when y is zero (and |y| when x is), without its cost
    // for the axis-aligned vectors that most are.
    static double axis_length(double x, double y) {
        if (y == 0.0) return std::abs(x);
        if (x == 0.0) return std::abs(y);
        return trig::hypot(x, y);
    }
    double dot(Vec2 o) const { return x * o.x + y * o.y; }
    double distance_to(Vec2 o) const { return (*this - o).length(); }
    Vec2 normalized() const {
        const double l = length();
        return l > 0.0 ? Vec2{x / l, y / l} : Vec2{};
    }
};

struct Color {
    double r = 1.0, g = 1.0, b = 1.0, a = 1.0;
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

// Affine map p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Transform {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    static Transform make(Vec2 pos, double rotation, Vec2 scale) {
        if (rotation == 0.0) return {scale.x, 0.0, 0.0, scale.y, pos.x, pos.y};
        const auto [sn, cs] = trig::sincos(rotation);
        return {cs * scale.x, -sn * scale.x, sn * scale.y, cs * scale.y, pos.x, pos.y};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 apply_vector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Transform operator*(const Transform& o) const {  // this after o
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    double determinant() const { return a * d - b * c; }
    Transform inverse() const {
        const double det = determinant();
        if (det == 0.0) return {};
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Vec2 origin() const { return {tx, ty}; }
    // Mean of the two axis lengths: how much a circle of this frame grows on screen. A turn
    // with an even scale has two axes of the same length, the same numbers up to their order
    // and signs, which hypot does not see; one length is then the mean, found once.
    double mean_scale() const {
        const double la = Vec2::axis_length(a, b);
        if (std::abs(a) == std::abs(d) && std::abs(b) == std::abs(c) && la < 1e300) return la;
        return 0.5 * (la + Vec2::axis_length(c, d));
    }
};

}  // namespace engine
