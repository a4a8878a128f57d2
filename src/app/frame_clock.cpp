#include "app/frame_clock.hpp"

#include <algorithm>

namespace app {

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
        tree.run_frame(1);
        return 1;
    }
    tree.run_frame(steps_due(dt), dt);
    const int frames = tree.frames_per_display();
    for (int extra = frames - 1; extra > 0; --extra) tree.run_frame(1, engine::kFixedStep);
    return frames;
}

}  // namespace app
