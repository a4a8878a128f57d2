// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/limiter.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

// Each coefficient is the share of the remaining distance covered per frame: after ATTACK seconds
// about 63% of the way is done, whatever the rate.
SoftLimiter::SoftLimiter(int rate)
    : attack_(1.0 - std::exp(-1.0 / (ATTACK * rate))), release_(1.0 - std::exp(-1.0 / (RELEASE * rate))) {}

double SoftLimiter::bend(double x) {
    const double a = std::fabs(x);
    if (a <= KNEE) return x;
    const double span = CEILING - KNEE;
    // At 1.0 this gives 0.80 + 0.17 * tanh(0.2 / 0.17), about 0.94.
    return std::copysign(KNEE + span * std::tanh((a - KNEE) / span), x);
}

void SoftLimiter::process(float* samples, int frames, int channels) {
    for (int f = 0; f < frames; ++f) {
        float* s = samples + static_cast<std::ptrdiff_t>(f) * channels;
        double peak = 0;
        for (int c = 0; c < channels; ++c) peak = std::max(peak, static_cast<double>(std::fabs(s[c])));
        const double target = peak > THRESHOLD ? THRESHOLD / peak : 1.0;
        // One gain serves all channels of a frame, so their balance holds. A peak of 1.4 gives a
        // target of 0.5.
        gain_ += (target - gain_) * (target < gain_ ? attack_ : release_);
        for (int c = 0; c < channels; ++c) s[c] = static_cast<float>(bend(s[c] * gain_));
    }
}

std::int16_t to_s16(float x) {
    const double v = std::clamp(static_cast<double>(x), -1.0, 1.0) * 32767.0;
    return static_cast<std::int16_t>(std::lround(v));
}

}  // namespace platform
