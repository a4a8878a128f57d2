// SPDX-License-Identifier: GPL-3.0-or-later
// The frame clock: in real time a shown frame runs the fixed steps its time has made due, at
// most five after a stall (a frame within a little of a whole number of steps taken as that many), then the whole frames that fast-forward asks for; frame by frame
// every frame runs one fixed step, whatever the speed asked.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/frame_clock.hpp"
#include "engine/scene_tree.hpp"
#include "support/mundo.hpp"

using app::FrameClock;
using engine::kFixedStep;

namespace {

// Writes down what the tree asks of it: 'P' a fixed step, 'F' a frame update of 1/60 s, 'f' a
// frame update of any other time.
class Sonda : public engine::Node {
public:
    explicit Sonda(std::string* log) : Node("sonda"), log_(log) {}
    void ready() override {
        set_fixed_step_enabled(true);
        set_frame_update_enabled(true);
    }
    void fixed_step(double) override { *log_ += 'P'; }
    void frame_update(double dt) override { *log_ += dt == kFixedStep ? 'F' : 'f'; }

private:
    std::string* log_;
};

}  // namespace

TEST(FrameClock, AShownFrameRunsTheStepsDueAndTheWholeFramesAskedFor) {
    constexpr auto real = FrameClock::Mode::RealTime;
    constexpr auto frame_a_frame = FrameClock::Mode::FrameByFrame;
    const struct {
        const char* caso;
        FrameClock::Mode modo;
        int por_frame;            // frames a shown frame, as the scene asks
        std::vector<double> dts;  // the real time of each shown frame, in fixed steps
        std::string esperado;     // what ran, shown frames apart by '|'
    } casos[] = {
        {"x1", real, 1, {1, 1}, "PF|PF"},
        {"x2", real, 2, {1}, "PFPF"},
        {"x3", real, 3, {1}, "PFPFPF"},
        {"x2 with no step due yet", real, 2, {0.5}, "fPF"},
        {"what is left of a step is kept", real, 1, {0.5, 0.5, 3.5, 0.75}, "f|Pf|PPPf|Pf"},
        {"a frame near one step is one step", real, 1, {0.97, 1.03, 0.98, 1.02, 1}, "PF|PF|PF|PF|PF"},
        {"a frame near two steps is two", real, 1, {2.03, 1.97}, "PPf|PPf"},
        {"a stall: five steps at most, the rest dropped", real, 1, {60, 0.5}, "PPPPPf|f"},
        {"x3 after a stall", real, 3, {60}, "PPPPPfPFPF"},
        {"frame by frame", frame_a_frame, 1, {60, 0}, "PF|PF"},
        {"frame by frame, x3 asked", frame_a_frame, 3, {0.5, 60}, "PF|PF"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        engine::SceneTree tree;
        std::string log;
        tree.root().add(std::make_unique<Sonda>(&log));
        tree.set_frames_per_display(c.por_frame);
        FrameClock reloj(c.modo);
        std::string hecho;
        for (const double dt : c.dts) {
            log.clear();
            const auto antes = tree.frame();
            const int frames = reloj.advance(tree, dt * kFixedStep);
            EXPECT_EQ(frames, tree.frame() - antes);
            hecho += (hecho.empty() ? "" : "|") + log;
        }
        EXPECT_EQ(hecho, c.esperado);
    }
}

TEST(FrameClock, TheBattlefieldsFastForwardSetsTheFramesAShownFrameRuns) {
    prueba::Mundo m;
    m.escena("principal");
    FrameClock reloj(FrameClock::Mode::RealTime);
    for (const int esperado : {2, 3, 1, 2}) {
        m.tree.key_pressed("f");
        EXPECT_EQ(m.tree.frames_per_display(), esperado);
        EXPECT_EQ(reloj.advance(m.tree), esperado);
    }
    m.escena("principal");
    EXPECT_EQ(m.tree.frames_per_display(), 1) << "a new scene starts at x1";
}
