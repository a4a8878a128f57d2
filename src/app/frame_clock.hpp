// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame clock: what one displayed frame runs on the scene tree, for the window and the
// headless runner alike. A displayed frame is a first frame, with the fixed steps the clock
// finds due and the frame update of the time shown, then as many more whole frames (one
// fixed step and one frame update of 1/60 s each) as the showing scene asks through
// SceneTree::frames_per_display(), fast-forward; it is read once the first frame has run, so
// a press of fast-forward counts in the frame that takes it.
//
// In real time (the window) the fixed steps come from an accumulator of the time gone by,
// and after a stall at most kMaxCatchUp run: the rest of the stall is dropped, not played
// in a burst. A frame that took within 4 % of a whole number of steps is taken as exactly
// that many: a display or pacer at 60 frames a second is never exact, and without this its
// jitter about a step's edge would run frames of 0 and 2 steps in turn, a stutter. Frame by frame (headless) there is no real time to keep up with: every frame
// runs exactly one fixed step and is a displayed frame of its own, so scripts, traces and
// reports count the same frames whatever the speed shown on the battlefield.

#include <cstdint>

#include "engine/scene_tree.hpp"

namespace app {

class FrameClock {
public:
    enum class Mode { RealTime, FrameByFrame };
    static constexpr int kMaxCatchUp = 5;  // fixed steps a frame may run to catch up after a stall
    static constexpr double kSnap = 0.04;  // of a step: how near a whole number of steps a frame is taken as one

    explicit FrameClock(Mode mode) : mode_(mode) {}

    // Runs one displayed frame on `tree`, `dt` seconds of real time after the last one (frame
    // by frame, the frame update is always of 1/60 s). Input for its first frame may have been
    // delivered into it already. Returns how many frames ran.
    int advance(engine::SceneTree& tree, double dt = engine::kFixedStep);
    // Frame by frame, one frame of `steps` fixed steps: a window's frame played again from
    // a script that says how many it ran.
    void advance_steps(engine::SceneTree& tree, int steps);
    // The fixed steps the first frame of the last displayed frame ran (the others run one).
    int steps_run() const { return steps_run_; }
    // In real time, fast-forward runs no frame past `frame`, where a run is to end.
    void set_last_frame(std::int64_t frame) { last_frame_ = frame; }

private:
    static double snapped(double dt);
    int steps_due(double dt);

    Mode mode_;
    double accumulated_ = 0.0;  // real time not yet taken by fixed steps, in seconds
    int steps_run_ = 0;
    std::int64_t last_frame_ = INT64_MAX;
};

}  // namespace app
