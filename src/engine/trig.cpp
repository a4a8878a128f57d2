// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/trig.hpp"

#include <cstdint>

namespace engine::trig {

namespace {

// pi/2 in three parts, the first two of 33 bits: k times either is exact for |k| < 2^20.
constexpr double kPio2a = 0x1.921fb544p+0;
constexpr double kPio2b = 0x1.0b4611a6p-34;
constexpr double kPio2c = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// pi/2 and pi as the nearest double and what it leaves.
constexpr double kPio2Hi = 0x1.921fb54442d18p+0, kPio2Lo = 0x1.1a62633145c07p-54;
constexpr double kPiHi = 0x1.921fb54442d18p+1, kPiLo = 0x1.1a62633145c07p-53;

// Taylor's series on |r| <= pi/4, each coefficient 1/n! rounded once by the compiler. The first
// term left out is below a hundredth of the last place.
constexpr double kS3 = -1.0 / 6.0, kS5 = 1.0 / 120.0, kS7 = -1.0 / 5040.0, kS9 = 1.0 / 362880.0,
                 kS11 = -1.0 / 39916800.0, kS13 = 1.0 / 6227020800.0, kS15 = -1.0 / 1307674368000.0,
                 kS17 = 1.0 / 355687428096000.0;
constexpr double kC4 = 1.0 / 24.0, kC6 = -1.0 / 720.0, kC8 = 1.0 / 40320.0, kC10 = -1.0 / 3628800.0,
                 kC12 = 1.0 / 479001600.0, kC14 = -1.0 / 87178291200.0, kC16 = 1.0 / 20922789888000.0;

double sin_near(double r) {
    const double z = r * r;
    const double p = kS5 + z * (kS7 + z * (kS9 + z * (kS11 + z * (kS13 + z * (kS15 + z * kS17)))));
    return r + r * z * (kS3 + z * p);
}

double cos_near(double r) {
    const double z = r * r, hz = 0.5 * z;
    const double p = kC4 + z * (kC6 + z * (kC8 + z * (kC10 + z * (kC12 + z * (kC14 + z * kC16)))));
    // 1 - z/2 rounded, then what that rounding lost, so that the largest term is added last.
    const double w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + z * z * p);
}

// atan(k/8) for k = 0..8, as the nearest double and what it leaves.
constexpr double kAtanHi[9] = {0.0,
                               0x1.fd5ba9aac2f6ep-4,
                               0x1.f5b75f92c80ddp-3,
                               0x1.6f61941e4def1p-2,
                               0x1.dac670561bb4fp-2,
                               0x1.1e00babdefeb4p-1,
                               0x1.4978fa3269ee1p-1,
                               0x1.700a7c5784634p-1,
                               0x1.921fb54442d18p-1};
constexpr double kAtanLo[9] = {0.0,
                               -0x1.cd37686760c17p-59,
                               0x1.8ab6e3cf7afbdp-57,
                               -0x1.c63aae6f6e918p-56,
                               0x1.a2b7f222f65e2p-56,
                               -0x1.928df287a668fp-58,
                               0x1.2419a87f2a458p-56,
                               -0x1.8c34d25aadef6p-56,
                               0x1.1a62633145c07p-55};

// atan(n / d) for 0 <= n <= d: atan(c) + atan(u), c the eighth nearest n / d and
// u = (n - cd) / (d + cn), so |u| <= 1/16 and seven terms of the series reach the last place.
// u is found from n and d themselves, not from their rounded ratio.
double atan_ratio(double n, double d) {
    // Exact powers of two keep d + cn from overflowing and the products from losing bits
    // below the normal numbers.
    if (d > 0x1p+1000) {
        n *= 0x1p-8;
        d *= 0x1p-8;
    } else if (d < 0x1p-900) {
        n *= 0x1p+200;
        d *= 0x1p+200;
    }
    const int k = static_cast<int>(n / d * 8.0 + 0.5);
    const double c = k * 0.125;
    const double u = (n - c * d) / (d + c * n);
    const double z = u * u;
    const double s = u * z * (-1.0 / 3.0 + z * (1.0 / 5.0 + z * (-1.0 / 7.0 + z * (1.0 / 9.0 + z * (-1.0 / 11.0 + z * (1.0 / 13.0))))));
    return kAtanHi[k] + (kAtanLo[k] + (u + s));
}

}  // namespace

SinCos sincos(double a) {
    if (!std::isfinite(a)) return {a - a, a - a};
    if (std::fabs(a) < 0x1p-27) return {a, 1.0};  // a³/6 is below the last place
    // A turn so large that its fraction is mostly rounding: brought near zero by a remainder
    // that is exact everywhere, from a 2 pi that is not.
    if (std::fabs(a) >= 0x1p+30) a = std::fmod(a, 2.0 * kPiHi);
    // The nearest multiple k of pi/2, and what is left of a, |r| <= pi/4 (a little more for a
    // very large a, whose k is no longer exact in the first part).
    const double k = std::nearbyint(a * kTwoOverPi);
    const double r = ((a - k * kPio2a) - k * kPio2b) - k * kPio2c;
    const double s = sin_near(r), c = cos_near(r);
    // k is a whole number below 2^31 here: its last two bits are k mod 4, as the remainder of
    // k / 4 would give them (two's complement), without a call.
    const auto quadrant = static_cast<std::int64_t>(k) & 3;
    switch (quadrant) {
        case 0: return {s, c};
        case 1: return {c, -s};
        case 2: return {-s, -c};
        default: return {-c, s};
    }
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool below = std::signbit(y), behind = std::signbit(x);
    const double ay = std::fabs(y), ax = std::fabs(x);
    double a;
    if (ay == 0.0) {
        a = behind ? kPiHi : 0.0;
    } else if (ax == 0.0) {
        a = kPio2Hi;
    } else if (std::isinf(ax) || std::isinf(ay)) {
        if (std::isinf(ax) && std::isinf(ay)) a = behind ? 3.0 * kPio2Hi / 2.0 : kPio2Hi / 2.0;
        else if (std::isinf(ay)) a = kPio2Hi;
        else a = behind ? kPiHi : 0.0;
    } else {
        // The angle in the first quadrant, from the smaller side over the larger.
        a = ay <= ax ? atan_ratio(ay, ax) : kPio2Hi - (atan_ratio(ax, ay) - kPio2Lo);
        if (behind) a = kPiHi - (a - kPiLo);
    }
    return below ? -a : a;
}

}  // namespace engine::trig
