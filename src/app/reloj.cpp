/*
 * Turns the time passed between drawn frames into whole fixed steps for the scene tree, carrying
 * the remainder to the next call and capping the backlog at kMaxCatchUp steps; in FrameAFrame mode
 * each call runs one frame whatever the time.
 */
#include "app/reloj.hpp"

#include <algorithm>

namespace app {

int Reloj::pasos_debidos(double dt) {
    acumulado_ = std::min(acumulado_ + dt, kMaxCatchUp * engine::kFixedStep);
    int pasos = 0;
    while (acumulado_ >= engine::kFixedStep && pasos < kMaxCatchUp) {
        acumulado_ -= engine::kFixedStep;
        ++pasos;
    }
    return pasos;
}

int Reloj::avanza(engine::SceneTree& tree, double dt) {
    if (modo_ == Modo::FrameAFrame) {
        tree.run_frame(1);
        return 1;
    }
    tree.run_frame(pasos_debidos(dt), dt);
    const int frames = tree.frames_per_display();
    for (int extra = frames - 1; extra > 0; --extra) tree.run_frame(1, engine::kFixedStep);
    return frames;
}

}  // namespace app
