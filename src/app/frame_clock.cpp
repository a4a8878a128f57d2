// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frame_clock.hpp"

#include <algorithm>
#include <cmath>

#include "app/script.hpp"

namespace app {

static_assert(FrameClock::kMaxCatchUp <= kMaxFrameSteps, "a script can say every frame the window runs");

double FrameClock::snapped(double dt) {
    const double steps = std::round(dt / engine::kFixedStep);
    // A dt of 0.017 s is 1.02 steps, within 0.04 of 1, and becomes exactly 1/60; 0.025 s is 1.5
    // steps and stays as it is. Asking for at least one step keeps a tiny dt from being rounded to
    // zero.
    if (steps >= 1 && std::abs(dt - steps * engine::kFixedStep) <= kSnap * engine::kFixedStep) return steps * engine::kFixedStep;
    return dt;
}

int FrameClock::steps_due(double dt) {
    accumulated_ = std::min(accumulated_ + dt, kMaxCatchUp * engine::kFixedStep);
    int steps = 0;
    while (accumulated_ >= engine::kFixedStep && steps < kMaxCatchUp) {
        accumulated_ -= engine::kFixedStep;
        ++steps;
    }
    return steps;
}

int FrameClock::advance(engine::SceneTree& tree, double dt) {
    if (mode_ == Mode::FrameByFrame) {
        advance_steps(tree, 1);
        return 1;
    }
    // Snapping comes first so that the accumulator and the frame update get the same time.
    dt = snapped(dt);
    steps_run_ = steps_due(dt);
    tree.run_frame(steps_run_, dt);
    int frames = 1;
    // These frames take nothing from the accumulator, so fast-forward leaves the real-time debt
    // unchanged.
    for (int extra = tree.frames_per_display() - 1; extra > 0 && tree.frame() < last_frame_; --extra, ++frames) {
        tree.run_frame(1, engine::kFixedStep);
    }
    return frames;
}

void FrameClock::advance_steps(engine::SceneTree& tree, int steps) {
    steps_run_ = steps;
    tree.run_frame(steps);
}

}  // namespace app
