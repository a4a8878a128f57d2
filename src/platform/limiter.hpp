// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last stage of the sound: the effects and the music summed in floating point, then a
// soft limiter, so that however many blows land together nothing reaches full scale. Below
// the threshold a sample passes untouched; above it the gain falls within a couple of
// milliseconds and comes back over a fraction of a second, and what still overshoots is bent
// smoothly towards a ceiling under full scale. No SDL here: the mixer's post-mix calls it.

#include <cstdint>

namespace platform {

class SoftLimiter {
public:
    static constexpr double THRESHOLD = 0.70;  // -3 dBFS: the level the gain brings a loud mix back to
    static constexpr double KNEE = 0.80;       // above it the soft clip bends the wave
    static constexpr double CEILING = 0.97;    // never passed: the soft clip tends to it, under full scale
    static constexpr double ATTACK = 0.002;    // seconds for the gain to fall
    static constexpr double RELEASE = 0.25;    // seconds for it to come back

    explicit SoftLimiter(int rate = 44100);
    // Limits `frames` interleaved frames of `channels` samples in place, full scale at ±1.
    void process(float* samples, int frames, int channels);
    double gain() const { return gain_; }
    // The soft clip alone: odd, monotonic, the identity up to KNEE, never above CEILING.
    static double bend(double x);

private:
    double attack_, release_;
    double gain_ = 1.0;
};

// Rounds a limited sample (±1) to 16 bits.
std::int16_t to_s16(float x);

}  // namespace platform
