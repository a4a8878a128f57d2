// SPDX-License-Identifier: GPL-3.0-or-later
// Posting a paid recruit, as the player lives it: its area takes every click inside it, above
// whatever lies under it; a ghost of the recruit and a hint follow the pointer; and a click on
// the open ground closes an open menu but leaves a paid recruit waiting.

#include <gtest/gtest.h>

#include "engine/buttons.hpp"
#include "game/buildings/casucha.hpp"
#include "game/buildings/suelo.hpp"
#include "support/mundo.hpp"

using atalaya::casucha;
using engine::Vec2;
using prueba::Mundo;

namespace {

struct Colocar : ::testing::Test {
    Mundo m;
    void SetUp() override {
        m.escena("principal");
        m.sin_oleadas();
        m.esc().monedas = 10'000;
        m.frames(1);
    }
    casucha& choza(const std::string& slot) {
        auto* c = dynamic_cast<casucha*>(m.construye(slot, "comprar_casucha"));
        if (!c) throw std::runtime_error("no hut on " + slot);
        m.frames(1);
        return *c;
    }
    void paga(casucha& c, const char* clase) {
        c.abre();
        c.recluta(clase);
        m.frames(1);
    }
    int recluta_en(Vec2 p) const {
        int n = 0;
        for (const std::string& t : m.trace) n += t == "recruit plebello1 " + atalaya::numero(p.x) + " " + atalaya::numero(p.y);
        return n;
    }
};

TEST_F(Colocar, AClickInsideTheAreaPostsTheRecruitWhateverLiesUnderIt) {
    struct Caso {
        const char* hut;
        Vec2 clic;
        const char* debajo;  // what a click there reaches otherwise
    };
    const Caso casos[] = {{"espacio1", {420, 590}, "espacio3"},      // another slot
                          {"espacio10", {1790, 360}, "siguiente"},   // the next-wave shield
                          {"espacio3", {300, 608}, "casucha_boton"}}; // the button of a hut beside it
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.hut);
        SetUp();
        if (std::string(k.debajo) == "casucha_boton") choza("espacio1");
        m.esc().siguiente()->show();
        casucha& c = choza(k.hut);
        const engine::MouseTarget* antes = m.tree.target_at(k.clic);
        ASSERT_TRUE(antes);
        EXPECT_EQ(antes->name(), k.debajo);
        paga(c, "plebello1");
        m.clic(k.clic);
        EXPECT_EQ(recluta_en(k.clic), 1);
        EXPECT_EQ(c.cuantosvan, 1);
        EXPECT_EQ(m.esc().laola, 2) << "the shield under the area was not pressed";
        EXPECT_FALSE(m.esc().botonera_abierta.get()) << "no build menu opened";
    }
}

TEST_F(Colocar, AGhostOfTheRecruitAndAHintFollowThePointer) {
    casucha& c = choza("espacio5");  // the hut at (1000, 670)
    paga(c, "monje");
    const auto* fantasma = c.find_as<engine::Sprite>("posiciones/fantasma");
    const auto* pista = c.find_as<engine::Label>("posiciones/pista");
    EXPECT_EQ(fantasma->picture(), c.find_as<engine::Sprite>("botonera/boton6/retrato")->picture()) << "the monk's own portrait";
    EXPECT_NE(pista->text().find("círculo"), std::string::npos);

    m.tree.mouse_motion({1100, 700});
    m.frames(1);
    EXPECT_TRUE(fantasma->is_visible_in_tree());
    EXPECT_EQ(fantasma->global_position(), (Vec2{1100, 700}));
    EXPECT_TRUE(pista->is_visible_in_tree());
    EXPECT_GT(pista->global_position().y, 700) << "under the pointer";

    m.tree.mouse_motion({1900, 1070});  // outside the circle, in a corner
    m.frames(1);
    EXPECT_FALSE(fantasma->is_visible_in_tree()) << "no ghost where a click would not post it";
    const Vec2 p = pista->global_position();
    EXPECT_TRUE(p.x - casucha::PISTA_ANCHO >= 0 && p.x + casucha::PISTA_ANCHO <= 1920 && p.y < 1080) << p.x << ", " << p.y;

    m.clic({1050, 650});
    EXPECT_FALSE(pista->is_visible_in_tree()) << "gone with the area once posted";
}

TEST_F(Colocar, AClickOnOpenGroundClosesAnOpenMenuButNotAWaitingRecruit) {
    const Vec2 suelo{1000, 980};
    ASSERT_TRUE(dynamic_cast<const atalaya::suelo*>(m.tree.target_at(suelo))) << "open ground there";

    m.clic({830, 480});  // slot 4 opens its build menu
    ASSERT_TRUE(m.esc().botonera_abierta.get());
    m.clic({830 + 40, 480});  // the empty middle of the menu's ring keeps it open
    EXPECT_TRUE(m.esc().botonera_abierta.get());
    m.clic(suelo);
    EXPECT_FALSE(m.esc().botonera_abierta.get()) << "closed as its cross does";
    EXPECT_EQ(m.esc().child_named("espacio4") != nullptr, true) << "the slot stays";

    casucha& c = choza("espacio1");
    c.abre();
    m.frames(1);
    m.clic({300, 419});  // the panel between its two rows keeps it open
    EXPECT_TRUE(c.find("botonera")->visible());
    m.clic(suelo);
    EXPECT_FALSE(c.abierto());

    paga(c, "plebello1");
    const int monedas = m.esc().monedas;
    m.clic({1900, 60});  // open ground outside the area
    EXPECT_TRUE(c.colocando()) << "the recruit paid for still waits for its spot";
    m.clic({350, 700});
    EXPECT_EQ(c.cuantosvan, 1);
    EXPECT_EQ(m.esc().monedas, monedas);
}

}  // namespace
