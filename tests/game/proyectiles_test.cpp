// SPDX-License-Identifier: GPL-3.0-or-later
// The four projectiles: launch, flight, hit, after-effect and end.

#include <gtest/gtest.h>

#include <cmath>

#include "game/projectiles/bolamagia.hpp"
#include "game/projectiles/bolamagia_h.hpp"
#include "game/projectiles/flecha.hpp"
#include "game/projectiles/macheta.hpp"
#include "support/mundo.hpp"

using atalaya::proyectil;
using engine::NodeRef;
using engine::Vec2;
using prueba::Mundo;

namespace {

// Projectiles are added as children of tirador, so their positions and ranges are in its units,
// measured from it: at scale 0.3, a target 300 px away is 1000 units away.
struct Tiro : ::testing::Test {
    Mundo m;
    // Only a pointer to look through: the scene owns the node once add() has taken it.
    engine::Node* tirador = nullptr;
    void SetUp() override {
        m.escena("principal");
        m.sin_oleadas();
        auto t = std::make_unique<engine::Node>("tirador");
        t->set_position({500, 500});
        t->set_scale({0.3, 0.3});  // shooters are drawn at a unit's scale
        tirador = m.esc().add(std::move(t));
    }
    // A still attacker to shoot at.
    prueba::caminante_prueba& blanco(Vec2 donde) {
        // With its path emptied the attacker has nowhere to walk, and stays where the test puts
        // it. Its golpes list keeps the damage of each hit.
        auto& c = m.caminante(1);
        c.caminante.path.clear();
        c.set_position(donde);
        return c;
    }
    template <class T>
    T& dispara(const char* plantilla, engine::Node* objetivo, Vec2 salida = {}, int lado = 0) {
        // Place, target and side are all set before the projectile joins the tree, so its first
        // step already has them. salida is in the shooter's units, and objetivo may be null.
        auto p = m.library.get(plantilla).instantiate_as<T>();
        p->set_position(salida);
        p->direccion(objetivo);
        p->qlao(lado);
        return *tirador->add(std::move(p));
    }
};

}  // namespace

TEST(Heading, TurnsTheUpwardPictureAlongTheFlight) {
    // The picture points up, (0, -1), so turning that vector by the heading must give back the
    // direction of flight. All four are of length 1, so they compare without scaling.
    for (Vec2 d : {Vec2{1, 0}, Vec2{0, 1}, Vec2{-1, 0}, Vec2{0.6, -0.8}}) {
        const auto t = engine::Transform::make({}, proyectil::heading(d), {1, 1});
        const Vec2 tip = t.apply_vector({0, -1});
        EXPECT_NEAR(tip.x, d.x, 1e-9);
        EXPECT_NEAR(tip.y, d.y, 1e-9);
    }
}

TEST_F(Tiro, AnArrowHitsItsTargetThenSticksWithItsSplashGrowing) {
    auto& b = blanco({800, 500});
    auto& f = dispara<atalaya::flecha>("flecha", &b);
    EXPECT_NEAR(f.direction.x, 1.0, 1e-9);
    // The reference turns empty when the node is freed. f itself must not be touched after that.
    NodeRef<proyectil> r(&f);
    ASSERT_TRUE(m.hasta([&] { return !b.golpes.empty(); }, 120));
    EXPECT_EQ(b.golpes, (std::vector<int>{10}));
    EXPECT_EQ(m.sonidos["clava_flecha"], 1);
    EXPECT_TRUE(f.espetar);
    m.frames(1);
    EXPECT_TRUE(f.espetarchan) << "a hit grounds it a step later";
    EXPECT_TRUE(f.static_mode());
    ASSERT_TRUE(m.hasta([&] { return !r; }, 20)) << "gone once its splash passes 1.3";
    EXPECT_EQ(b.golpes.size(), 1u);
}

TEST_F(Tiro, AMissedArrowFliesToItsRangeAndLiesThere101Steps) {
    auto& b = blanco({800, 500});
    auto& f = dispara<atalaya::flecha>("flecha", &b);
    b.set_position({800, 900});  // it steps aside: the arrow keeps its line
    NodeRef<proyectil> r(&f);
    ASSERT_TRUE(m.hasta([&] { return f.espetarchan; }, 200));
    // The position is relative to the shooter, so its length is the distance flown.
    EXPECT_GT(f.position().length(), atalaya::flecha::FIRE_RANGE);
    EXPECT_NEAR(f.position().y, 0.0, 1e-9);
    int pasos = 0;
    while (r && pasos < 200) {
        m.frames(1);
        ++pasos;
    }
    // hasta() stopped after the first grounded step, so the loop counts the other 100. Its limit
    // of 200 ends the test if the arrow never goes.
    EXPECT_EQ(pasos + 1, 101) << "grounded for 101 fixed steps, the first included";
    EXPECT_TRUE(b.golpes.empty());
}

TEST_F(Tiro, EveryProjectileVanishesWhenItsTargetDiesOrGoes) {
    for (const char* k : {"flecha", "bolamagia", "macheta"}) {
        // 1000 px from the shooter, so the projectile is still in the air after three frames.
        auto& b = blanco({1500, 500});
        auto& p = dispara<proyectil>(k, &b);
        NodeRef<proyectil> r(&p);
        m.frames(3);
        ASSERT_TRUE(r) << k;
        // The flag alone is enough: the target is still in the tree when the projectile gives up.
        b.muerto = true;
        m.frames(1);
        EXPECT_FALSE(r) << k << " vanishes in mid-air";
        EXPECT_TRUE(b.golpes.empty()) << k;
    }
    auto& ido = blanco({1500, 500});
    ido.queue_free();
    m.frames(1);
    auto& p = dispara<proyectil>("flecha", nullptr);
    NodeRef<proyectil> r(&p);
    m.frames(1);
    EXPECT_FALSE(r) << "launched at nothing, it goes before it moves";
}

TEST_F(Tiro, TwoAttackersEnteringTogetherAreBothHit) {
    auto& a = blanco({800, 500});
    auto& b = blanco({800, 500});
    dispara<atalaya::flecha>("flecha", &a);
    ASSERT_TRUE(m.hasta([&] { return !a.golpes.empty(); }, 120));
    // Only the first target was waited for, so the second must have been struck in the same frame.
    EXPECT_EQ(b.golpes, (std::vector<int>{10}));
    EXPECT_EQ(m.sonidos["clava_flecha"], 2);
}

TEST_F(Tiro, AMagicBallHomesCountsItsRangeFromTheShooterAndRidesOnAfterAHit) {
    auto& b = blanco({900, 500});
    auto& bola = dispara<atalaya::bolamagia>("bolamagia", &b, {50, -300});
    EXPECT_NEAR(bola.position().length(), 304.1, 0.05);
    NodeRef<proyectil> r(&bola);
    m.frames(5);
    // The target is now 400 px across and 300 down from the shooter, 500 px or about 1667 units,
    // so still within the 2000.
    b.set_position({900, 800});  // it follows
    ASSERT_TRUE(m.hasta([&] { return !b.golpes.empty(); }, 200));
    EXPECT_EQ(m.sonidos["pilla_bola"], 1);
    const double antes = bola.find("efecto")->scale().x;
    m.frames(2);
    EXPECT_NEAR(bola.find("efecto")->scale().x, antes + 0.1, 1e-9);
    ASSERT_TRUE(m.hasta([&] { return !r; }, 30));

    // 780 px from the shooter, which at scale 0.3 is 2600 units.
    auto& lejos = blanco({500 + 0.3 * 2600, 500});  // beyond 2000 of the shooter's units
    auto& suave = dispara<atalaya::bolamagia>("bolamagia", &lejos, {50, -300});
    NodeRef<proyectil> rs(&suave);
    ASSERT_TRUE(m.hasta([&] { return suave.espetarsuave; }, 300));
    EXPECT_DOUBLE_EQ(suave.find("efecto")->tint().a, 0.6);
    EXPECT_TRUE(m.hasta([&] { return !rs; }, 10));
    EXPECT_TRUE(lejos.golpes.empty());
}

TEST_F(Tiro, TheSorcerersBallHitsAnyDefenderOnceAndNeverAnAttacker) {
    auto& malo = blanco({700, 410});        // in its way, but on its own side
    auto& moribundo = m.defensor({850, 410});  // in its way, dying
    moribundo.muerto = true;
    auto& d = m.defensor({1100, 410});      // its target, further on
    // The ball starts at (500 + 0.3 * 50, 500 - 0.3 * 300) = (515, 410), level with all three, so
    // its straight way to the target crosses the attacker and the dying defender first.
    auto& bola = dispara<atalaya::bolamagia_h>("bolamagia_h", &d, {50, -300});
    NodeRef<proyectil> r(&bola);
    ASSERT_TRUE(m.hasta([&] { return !r; }, 200));
    EXPECT_EQ(moribundo.golpes, (std::vector<int>{15})) << "the first defender it touches, dying or not";
    EXPECT_TRUE(d.golpes.empty());
    EXPECT_TRUE(malo.golpes.empty());
    EXPECT_EQ(m.sonidos["pilla_bola"], 1);
}

TEST_F(Tiro, AMacheteSpinsBySideAndRestsAtItsSlant) {
    // giro is the turn of one frame and reposo the final angle, both in degrees. hoja_x changes
    // sign with the side, which mirrors the blade.
    const struct {
        int lado;
        double giro, reposo, hoja_x;
    } casos[] = {{0, -20, 220, 0.18}, {1, 20, 133, -0.18}};
    for (const auto& c : casos) {
        auto& b = blanco({500, 5000});  // far below, out of its reach: it misses
        auto& mach = dispara<atalaya::macheta>("macheta", &b, {}, c.lado);
        const double r0 = mach.rotation();
        m.frames(1);
        EXPECT_NEAR(mach.rotation() - r0, engine::deg_to_rad(c.giro), 1e-9) << c.lado;
        EXPECT_DOUBLE_EQ(mach.find("hoja")->scale().x, c.hoja_x);
        ASSERT_TRUE(m.hasta([&] { return mach.espetarchan; }, 600));
        // The slant is checked a frame after the machete is grounded.
        m.frames(1);
        EXPECT_NEAR(mach.rotation(), engine::deg_to_rad(c.reposo), 1e-9);
        // Clears this side's target away before the other side is thrown.
        m.despeja();
    }
}
