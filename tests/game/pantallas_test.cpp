// SPDX-License-Identifier: GPL-3.0-or-later
// The intro and the title screen.

#include <gtest/gtest.h>

#include "game/screens/eltejon.hpp"
#include "support/mundo.hpp"

using prueba::Mundo;

namespace {

atalaya::eltejon& intro(Mundo& m) { return *m.tree.find_as<atalaya::eltejon>("eltejon"); }

}  // namespace

TEST(Intro, SkippingDuringTheGrowthGoesStraightToTheTitle) {
    Mundo m;
    m.escena("eltejon");
    m.frames(10);
    EXPECT_EQ(intro(m).paso, 0);
    EXPECT_DOUBLE_EQ(m.tree.find("eltejon/tejon")->opacity(), 1.0);
    m.tree.find_as<engine::Button>("eltejon/saltar")->press();
    m.frames(1);
    EXPECT_EQ(m.tree.current_scene_name(), "splash");
}

TEST(Intro, FadesFromThe361stAndSwitchesInThe440thFrameOfTheTurningPhase) {
    Mundo m;
    m.escena("eltejon");
    int frame = 0;
    while (intro(m).paso == 0) {
        m.frames(1);
        ++frame;
    }
    // The turning phase began in this frame, with acc still 0 before it.
    EXPECT_DOUBLE_EQ(intro(m).acc, 0.5);
    EXPECT_GE(frame, 60);
    EXPECT_LE(frame, 62);
    m.frames(359);  // frames 2..360 of the turning phase
    auto* sube = m.tree.find("eltejon/eltejonsube");
    EXPECT_DOUBLE_EQ(m.tree.find("eltejon/tejon")->opacity(), 1.0);
    EXPECT_LE(sube->position().y, 730.0);
    EXPECT_GT(sube->position().y, 730.0 - 181.0) << "stops at the first position at or above its line";
    EXPECT_LE(m.tree.find("eltejon/sello")->position().y, 870.0);
    m.frames(1);  // the 361st
    EXPECT_NEAR(m.tree.find("eltejon/tejon")->opacity(), 0.98, 1e-9);
    m.frames(78);  // up to the 439th
    EXPECT_EQ(m.tree.current_scene_name(), "eltejon");
    EXPECT_LE(sube->opacity(), 0.0);
    m.frames(1);  // the 440th
    EXPECT_EQ(m.tree.current_scene_name(), "splash");
}

TEST(Title, StartsTheBattleOneSecondAfterTheLastPress) {
    Mundo m;
    m.escena("splash");
    auto* loading = m.tree.find("splash/loading");
    EXPECT_FALSE(loading->visible());
    EXPECT_FALSE(m.tree.find("splash/cargando")->visible());
    auto* empezar = m.tree.find_as<engine::Button>("splash/empezar");
    empezar->press();
    EXPECT_TRUE(loading->visible());
    m.frames(30);
    empezar->press();  // half a second later: the second starts again
    m.frames(59);
    EXPECT_EQ(m.tree.current_scene_name(), "splash");
    m.frames(1);
    EXPECT_EQ(m.tree.current_scene_name(), "principal");
}
