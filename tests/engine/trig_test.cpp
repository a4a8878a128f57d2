// SPDX-License-Identifier: GPL-3.0-or-later
// The battle's own hypot, sine, cosine and arc tangent: the same bits in every build (the page's
// plays these very functions), and as close as the C library's.

#include "engine/trig.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

using engine::trig::atan2;
using engine::trig::hypot;
using engine::trig::sincos;

// Units in the last place between two doubles of the same sign.
std::int64_t ulps(double a, double b) {
    const auto ia = std::bit_cast<std::int64_t>(a), ib = std::bit_cast<std::int64_t>(b);
    return ia > ib ? ia - ib : ib - ia;
}

TEST(Trig, NumbersOfBattlesPlayedHoldToTheBit) {
    // Angles and directions met in real battles, and what any build must answer for them: a
    // build that fused a multiply-add or evaluated in another order would miss one of these.
    struct {
        double a, sin, cos;
    } giros[] = {
        {0x1p-1, 0x1.eaee8744b05fp-2, 0x1.c1528065b7d5p-1},
        {-0x1.6p+1, -0x1.86d2239c183fbp-2, -0x1.d93e294faed14p-1},
        {0x1.9p+6, -0x1.03425b78c4db8p-1, 0x1.b981dbf665fdfp-1},
        {0x1.bff1b57d0e312p-1, 0x1.88f24d015f681p-1, 0x1.483bb56da763dp-1},
    };
    for (const auto& g : giros) {
        const auto r = sincos(g.a);
        EXPECT_EQ(r.sin, g.sin) << std::hexfloat << g.a;
        EXPECT_EQ(r.cos, g.cos) << std::hexfloat << g.a;
    }
    struct {
        double y, x, angle;
    } rumbos[] = {
        {0x1.bff1b57d0e312p-1, 0x1.eff1904c5b115p-2, 0x1.10b1a51a1baa2p+0},
        {0x1.6349533600684p-1, -0x1.70aad22b154f1p-1, 0x1.2ff55d0634b15p+1},
        {-3.0, -7.0, -0x1.5e4c36ca0118ap+1},
        {0x1.12e0be826d695p-30, 4.0, 0x1.12e0be826d695p-32},
    };
    for (const auto& r : rumbos) EXPECT_EQ(atan2(r.y, r.x), r.angle) << std::hexfloat << r.y << ", " << r.x;
}

TEST(Trig, AsCloseAsTheCLibrary) {
    std::mt19937_64 azar(7);
    std::uniform_real_distribution<double> giro(-60.0, 60.0), lado(-2000.0, 2000.0);
    std::int64_t peor_sin = 0, peor_cos = 0, peor_atan = 0;
    for (int i = 0; i < 200000; ++i) {
        const double a = i % 4 ? giro(azar) : giro(azar) / 60.0;
        const auto r = sincos(a);
        peor_sin = std::max(peor_sin, ulps(r.sin, std::sin(a)));
        peor_cos = std::max(peor_cos, ulps(r.cos, std::cos(a)));
        const double x = lado(azar), y = i % 3 ? lado(azar) : lado(azar) * 1e-7;
        peor_atan = std::max(peor_atan, ulps(atan2(y, x), std::atan2(y, x)));
        // hypot is the C library's own algorithm: the same bits.
        ASSERT_EQ(hypot(x, y), std::hypot(x, y)) << std::hexfloat << x << ", " << y;
    }
    EXPECT_LE(peor_sin, 1);
    EXPECT_LE(peor_cos, 1);
    EXPECT_LE(peor_atan, 2);
}

TEST(Trig, EdgesAnswerAsTheCLibrary) {
    const double inf = INFINITY, nan = NAN;
    const double valores[] = {0.0, -0.0, 1.0, -1.0, 1e-310, -3e300, inf, -inf};
    for (double y : valores) {
        for (double x : valores) {
            const double r = atan2(y, x), c = std::atan2(y, x);
            EXPECT_EQ(std::signbit(r), std::signbit(c)) << y << ", " << x;
            EXPECT_LE(ulps(std::fabs(r), std::fabs(c)), 1) << y << ", " << x;
            EXPECT_EQ(hypot(x, y), std::hypot(x, y)) << y << ", " << x;
        }
    }
    // Near the largest and among the smallest doubles, where sums overflow and products lose bits.
    const double lejanos[][2] = {{1e308, 1.5e308}, {-1.7e308, 1.6e308}, {3e-310, 7e-310}, {-5e-320, -2e-315}};
    for (const auto& p : lejanos) EXPECT_LE(ulps(atan2(p[0], p[1]), std::atan2(p[0], p[1])), 2) << p[0] << ", " << p[1];
    EXPECT_TRUE(std::isnan(atan2(nan, 1.0)));
    EXPECT_TRUE(std::isnan(atan2(1.0, nan)));
    EXPECT_EQ(hypot(inf, nan), inf);
    for (double a : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(sincos(a).sin));
        EXPECT_TRUE(std::isnan(sincos(a).cos));
    }
    // Small turns are themselves; -0 keeps its sign; huge ones stay finite and bounded.
    EXPECT_EQ(sincos(-0.0).sin, -0.0);
    EXPECT_TRUE(std::signbit(sincos(-0.0).sin));
    EXPECT_EQ(sincos(1e-12).sin, 1e-12);
    EXPECT_EQ(sincos(1e-12).cos, 1.0);
    for (double a : {1e10, -1e15, 1e300}) {
        const auto r = sincos(a);
        EXPECT_LE(std::fabs(r.sin), 1.0);
        EXPECT_NEAR(r.sin * r.sin + r.cos * r.cos, 1.0, 1e-15);
    }
}

}  // namespace
