// SPDX-License-Identifier: GPL-3.0-or-later
// The mix's last stage: a quiet mix passes untouched, a pile of loud blows never reaches
// full scale, and the gain comes back once they have rung out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/limiter.hpp"

using platform::SoftLimiter;

TEST(Limitador, AQuietMixPassesUntouchedAndALoudOneNeverReachesFullScale) {
    const int rate = 44100;
    const struct {
        int voices;     // blows at -3 dBFS landing together
        bool untouched;
    } casos[] = {{1, true}, {2, false}, {8, false}, {32, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.voices);
        SoftLimiter l(rate);
        std::vector<float> s(static_cast<std::size_t>(rate) * 2);  // one second, stereo
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i / 2) / rate;
            double v = 0;
            for (int k = 0; k < c.voices; ++k) v += 0.7 * std::sin(2 * M_PI * (220.0 + 37.0 * k) * t + k);
            s[i] = static_cast<float>(v * (t < 0.5 ? 1.0 : 0.0));
        }
        const std::vector<float> in = s;
        l.process(s.data(), rate, 2);
        double peak = 0;
        int full = 0;
        for (float x : s) {
            peak = std::max(peak, static_cast<double>(std::fabs(x)));
            const int v = platform::to_s16(x);
            full += v >= 32767 || v <= -32767;
        }
        EXPECT_EQ(full, 0);
        EXPECT_LE(peak, SoftLimiter::CEILING + 1e-6);  // a float of it
        if (c.untouched) {
            EXPECT_EQ(s, in);
        } else {
            EXPECT_GT(peak, 0.6) << "limited, not silenced";
        }
        // Half a second of silence after the blows: the gain is nearly back.
        EXPECT_GT(l.gain(), 0.8);
    }
}

TEST(Limitador, TheBendIsTheIdentityUpToTheKneeAndStaysUnderTheCeiling) {
    for (double x : {0.0, 0.3, -0.5, SoftLimiter::KNEE}) EXPECT_DOUBLE_EQ(SoftLimiter::bend(x), x);
    double before = SoftLimiter::KNEE;
    for (double x : {0.85, 1.0, 2.0, 10.0, 1e6}) {
        const double y = SoftLimiter::bend(x);
        EXPECT_GT(y, before - 1e-12);
        EXPECT_LE(y, SoftLimiter::CEILING);
        EXPECT_DOUBLE_EQ(SoftLimiter::bend(-x), -y);
        before = y;
    }
}
