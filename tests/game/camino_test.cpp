// SPDX-License-Identifier: GPL-3.0-or-later
// The lanes and the walking step.

#include <gtest/gtest.h>

#include "support/mundo.hpp"

using atalaya::Caminante;
using atalaya::Punto;
using engine::Node;

namespace {

// One fixed step at 60 a second, so a speed in px/s divided by 60 is the distance walked per step.
constexpr double kDelta = 1.0 / 60.0;

}  // namespace

// A lane is stored exit first and entry last, because a walker starts at the back of its path and
// works towards the front.
TEST(Caminito, LanesRunFromTheCommonExitToTheirEntries) {
    const struct {
        int carril;
        std::size_t puntos;
        Punto entrada;
    } casos[] = {{1, 8, {2050, 1187}}, {2, 8, {2080, 1187}}, {3, 7, {1927, -40}}, {4, 7, {1927, -40}}};
    for (const auto& c : casos) {
        const auto lane = atalaya::caminito(c.carril);
        ASSERT_EQ(lane.size(), c.puntos) << c.carril;
        EXPECT_EQ(lane.front(), (Punto{-90, 805}));
        EXPECT_EQ(lane.back(), c.entrada);
    }
    // Walkers drop points from their path as they go, so shortening one copy must leave the next
    // caller's lane whole.
    auto a = atalaya::caminito(1);
    a.pop_back();
    EXPECT_EQ(atalaya::caminito(1).size(), 8u) << "every call gives a new copy";
    EXPECT_TRUE(atalaya::caminito(0).empty());
}

// Each case makes one step from the last point of its path; where the previous case left the
// shared node does not matter. In the corner case the budget is 1 px: 0.5 goes from (9.5, 0) to
// (10, 0), and the other 0.5 carries on towards (10, 10), ending at (10, 0.5). Arriving empties
// the path and returns true.
TEST(Caminante, WalksItsBudgetAlongTheCorners) {
    Node n;
    const struct {
        const char* caso;
        atalaya::Camino path;
        double speed;
        Punto fin;
        std::size_t quedan;
        bool llega;
    } casos[] = {
        {"60 px/s is 1 px a step", {{0, 0}, {100, 0}}, 60, {99, 0}, 2, false},
        {"half a pixel before a corner", {{10, 10}, {10, 0}, {9.5, 0}}, 60, {10, 0.5}, 2, false},
        {"equal points cost nothing", {{0, 0}, {5, 0}, {5, 0}}, 60, {4, 0}, 2, false},
        {"ends exactly on the destination", {{0, 0}, {1, 0}}, 60, {0, 0}, 0, true},
        {"a post on the door point", {{3, 4}, {3, 4}}, 90, {3, 4}, 0, true},
    };
    for (const auto& c : casos) {
        Caminante w{c.path, true};
        EXPECT_EQ(w.camina(c.speed, kDelta, n), c.llega) << c.caso;
        EXPECT_NEAR(n.position().x, c.fin.x, 1e-9) << c.caso;
        EXPECT_NEAR(n.position().y, c.fin.y, 1e-9) << c.caso;
        EXPECT_EQ(w.path.size(), c.quedan) << c.caso;
    }
}

TEST(Caminante, SinglePointsHaltsAndTheEndStopEverything) {
    Node n;
    n.set_position({7, 7});
    // A lone point gives no stretch to walk: the node is not even moved onto it, and no arrival is
    // reported.
    Caminante uno{{{0, 0}}, true};
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(uno.camina(60, kDelta, n));
    EXPECT_EQ(n.position(), (Punto{7, 7}));

    Caminante w{{{0, 0}, {10, 0}}, true};
    w.camina(60, kDelta, n);
    w.move = false;
    for (int i = 0; i < 50; ++i) w.camina(60, kDelta, n);
    EXPECT_EQ(n.position(), (Punto{9, 0})) << "halted where it stopped";
    w.move = true;
    // From (9, 0) at 1 px a step the end comes on the ninth call; the remaining calls must return
    // false, so the sum stays 1.
    int llegadas = 0;
    for (int i = 0; i < 20; ++i) llegadas += w.camina(60, kDelta, n);
    EXPECT_EQ(llegadas, 1);
    EXPECT_TRUE(w.terminado());
    EXPECT_EQ(n.position(), (Punto{0, 0}));
}

TEST(Caminante, AWalkerOnLaneThreeStartsOneBudgetInFromItsEntry) {
    prueba::Mundo m;
    m.escena("principal");
    auto& w = m.caminante(3, 68);
    m.frames(1);
    const Punto entry{1927, -40}, next{1292, 190};
    // The first frame already walks: 68 / 60, about 1.13 px, from the entry towards the next
    // corner.
    const Punto expected = entry + (next - entry).normalized() * (68.0 / 60.0);
    EXPECT_NEAR(w.position().x, expected.x, 1e-9);
    EXPECT_NEAR(w.position().y, expected.y, 1e-9);
}

TEST(Caminante, EveryWalkerOwnsItsLaneAndEscapesOnce) {
    prueba::Mundo m;
    m.escena("principal");
    auto& rapido = m.caminante(1, 600);
    auto& lento = m.caminante(1, 60);
    engine::NodeRef<prueba::caminante_prueba> r(&rapido);
    int frames = 0;
    // The reference turns null once the walker is freed; the frame limit keeps a walker that never
    // escapes from hanging the test.
    while (r && frames < 2000) {
        m.frames(1);
        ++frames;
    }
    EXPECT_FALSE(r);
    EXPECT_EQ(m.esc().vidas, 9);
    // At 1 px a frame the slow walker is still on its first stretch, about 528 px long, so it has
    // dropped no point yet.
    EXPECT_EQ(lento.caminante.path.size(), 8u) << "the other walker's path is its own";
    EXPECT_EQ(lento.finales, 0);
}
