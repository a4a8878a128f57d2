// SPDX-License-Identifier: GPL-3.0-or-later
// What the battle tells the player where it happens, none of which changes a rule or the
// battle's digest: coins where an attacker falls, a heart where one escapes, a defender's
// reach, the first steps' hints, and the pause button that also goes on.

#include <gtest/gtest.h>

#include "game/buildings/casucha.hpp"
#include "support/mundo.hpp"

using engine::Label;
using engine::Node;
using engine::Vec2;
using prueba::Mundo;

namespace {

struct Avisos : ::testing::Test {
    Mundo m;
    void SetUp() override {
        m.escena("principal");
        m.sin_oleadas();
    }
    atalaya::escenario& e() { return m.esc(); }
    Node* av(const std::string& p) { return e().find("avisos/" + p); }
    std::string texto(const std::string& p) { return e().find_as<Label>("avisos/" + p)->text(); }
    // The notices showing now, by their names' stem ("moneda", "corazon", "alcance").
    std::vector<Node*> visibles(const std::string& stem, int n) {
        std::vector<Node*> r;
        for (int i = 1; i <= n; ++i) {
            if (Node* x = av(stem + std::to_string(i)); x->visible()) r.push_back(x);
        }
        return r;
    }
};

}  // namespace

TEST_F(Avisos, CoinsRiseWhereAnAttackerFallsAndAHeartWhereOneEscapes) {
    auto& a = m.atacante("raso1");
    m.frames(5);
    a.quita_vida(1000);  // dying: it finishes at its next re-examination and pays its bounty
    const engine::NodeRef<Node> ref(&a);
    Vec2 donde;  // where it last stood
    ASSERT_TRUE(m.hasta([&] {
        if (ref) donde = ref->global_position();
        return !visibles("moneda", 8).empty();
    }, 400));
    const auto monedas = visibles("moneda", 8);
    ASSERT_EQ(monedas.size(), 1u);
    EXPECT_EQ(static_cast<Label*>(monedas[0])->text(), "+" + std::to_string(atalaya::ficha("raso1")->pasta));
    EXPECT_NEAR(monedas[0]->global_position().x, donde.x, 2) << "where it fell (it still drifts as it falls)";
    EXPECT_LE(monedas[0]->global_position().y, donde.y + 2);
    EXPECT_TRUE(visibles("corazon", 4).empty());
    const double y0 = monedas[0]->position().y;
    m.frames(30);
    EXPECT_LT(monedas[0]->position().y, y0) << "it rises";
    m.frames(60);
    EXPECT_FALSE(monedas[0]->visible()) << "and goes";

    // An escape: a heart, kept on the screen though the exit lies beyond its left edge.
    auto& w = m.caminante(1, 6000.0);
    ASSERT_TRUE(m.hasta([&] { return !visibles("corazon", 4).empty(); }, 400));
    (void)w;
    const auto corazones = visibles("corazon", 4);
    ASSERT_EQ(corazones.size(), 1u);
    EXPECT_GE(corazones[0]->global_position().x, 0);
    EXPECT_TRUE(visibles("moneda", 8).empty());

    // Display only: showing them changes no digest, and they take no click.
    const auto antes = m.tree.state_hash();
    corazones[0]->hide();
    EXPECT_EQ(m.tree.state_hash(), antes);
    corazones[0]->show();
    // A click there reaches only the open ground under everything.
    const engine::MouseTarget* t = m.tree.target_at(corazones[0]->global_position());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->backdrop) << "it reached " << t->name();
}

TEST_F(Avisos, ADefendersReachShowsOverItAndOverItsHut) {
    e().monedas = 10000;
    auto* casa = dynamic_cast<atalaya::casucha*>(m.construye("espacio4", "comprar_casucha"));
    ASSERT_NE(casa, nullptr);
    m.frames(1);
    // Two of its recruits, posted, and one defender of no hut.
    for (const char* kind : {"arquero", "caballero1"}) {
        casa->abre();
        casa->recluta(kind);
        m.clic(casa->position() + Vec2{-150, 120});
    }
    m.hasta([&] { return casa->cuantosvan == 2; });
    auto& suelto = m.pon("mago", {1500, 900});
    m.frames(1);

    m.tree.mouse_motion(casa->find("casucha_boton")->global_position());
    m.frames(1);
    EXPECT_EQ(visibles("alcance", 3).size(), 2u) << "its recruits', not the other one's";

    m.tree.mouse_motion(suelto.global_position() + Vec2{0, -20});
    m.frames(1);
    const auto uno = visibles("alcance", 3);
    ASSERT_EQ(uno.size(), 1u);
    EXPECT_NEAR((uno[0]->global_position() - suelto.find("contacto")->global_position()).length(), 0, 1e-6);
    // The circle the tooltip's figure names: "Alcance N px".
    casa->abre();
    m.tree.mouse_motion(casa->find("botonera/boton5")->global_position());
    m.frames(1);
    const std::string linea = e().find_as<Label>("interfaz/globo/linea3")->text();
    const auto at = linea.find("Alcance ");
    ASSERT_NE(at, std::string::npos) << linea;
    EXPECT_NEAR(uno[0]->scale().x * 100, std::stod(linea.substr(at + 8)), 0.5);

    m.tree.mouse_motion({5, 1075});
    m.frames(1);
    EXPECT_TRUE(visibles("alcance", 3).empty());
}

TEST_F(Avisos, TheFirstStepsHintsLeadToABuildingAndARecruit) {
    m.frames(1);
    EXPECT_TRUE(av("pista")->visible());
    EXPECT_EQ(texto("pista/texto"), "Haz clic en un solar para construir");
    // It points at a slot, and a click there still reaches the slot.
    const Vec2 punta = av("pista/flecha")->global_position();
    const Node* solar = e().find("espacio5");
    EXPECT_LT((punta - solar->global_position()).length(), 120);
    m.clic(solar->global_position());
    EXPECT_NE(e().botonera_abierta.get(), nullptr);
    EXPECT_FALSE(av("pista")->visible()) << "not while a menu is open";

    e().monedas = 1000;
    auto* casa = dynamic_cast<atalaya::casucha*>(m.construye("espacio10", "comprar_casucha"));  // by the right edge
    ASSERT_NE(casa, nullptr);
    m.frames(2);
    EXPECT_EQ(texto("pista/texto"), "Haz clic en la casucha para reclutar");
    const Label* l = e().find_as<Label>("avisos/pista/texto");
    const double medio = engine::estimate_text_size(l->text(), l->style).x / 2;
    EXPECT_LE(l->global_position().x + medio, 1920) << "slid onto the screen";
    EXPECT_NEAR(av("pista/flecha")->global_position().x, casa->position().x, 1e-6) << "its arrow over the hut";
    casa->abre();
    m.frames(1);
    EXPECT_EQ(texto("pista/texto"), "Elige un defensor");
    // Beside the menu's buttons, never over one of them (and a click there reaches what it would).
    const Vec2 p = av("pista/texto")->global_position();
    for (const Node* n = m.tree.target_at(p); n; n = n->parent()) EXPECT_NE(n, casa) << "over " << m.tree.target_at(p)->name();
    casa->recluta("plebello1");
    m.frames(1);
    EXPECT_FALSE(av("pista")->visible()) << "placing has its own hint";
    m.clic(casa->position() + Vec2{-150, 120});
    m.frames(1);
    EXPECT_FALSE(av("pista")->visible()) << "done for good";
    e().monedas = 0;
    m.frames(1);
    EXPECT_FALSE(av("pista")->visible());
}

TEST_F(Avisos, ThePauseButtonAlsoGoesOn) {
    const Vec2 pausa = m.tree.find("principal/pausa")->global_position();
    m.clic(pausa);
    EXPECT_TRUE(m.tree.paused());
    EXPECT_TRUE(m.tree.find("principal/continuar")->visible());
    m.clic(pausa);
    EXPECT_FALSE(m.tree.paused());
    EXPECT_FALSE(m.tree.find("principal/continuar")->visible());
}

// A recruit walking out of its hut's door towards a post above the hut passes behind the hut,
// not over its roof, and stands in its usual draw order once past it; the town wall is drawn
// over every unit, so that one falling at the gate lies behind it.
TEST_F(Avisos, ARecruitWalksOutBehindItsHutAndTheWallStandsOverTheUnits) {
    e().monedas = 1000;
    auto* casa = dynamic_cast<atalaya::casucha*>(m.construye("espacio1", "comprar_casucha"));
    ASSERT_NE(casa, nullptr);
    m.frames(1);
    casa->abre();
    casa->recluta("caballero1");
    const Vec2 puesto = casa->position() + Vec2{30, -220};  // above the hut's picture
    m.clic(puesto);
    Node* recluta = nullptr;
    for (const auto& c : e().fulanos()->children()) {
        if (auto* d = dynamic_cast<atalaya::defensor*>(c.get())) recluta = d;
    }
    ASSERT_NE(recluta, nullptr);
    const auto* dibujo = casa->find_as<engine::Sprite>("dibujo");
    const double tejado = dibujo->global_position().y - dibujo->picture()->height * dibujo->scale().y / 2;  // its top
    bool detras = false;
    ASSERT_TRUE(m.hasta([&] {
        const bool sobre_la_casa = recluta->position().y < casa->position().y - 10 && recluta->position().y > tejado + 10;
        if (sobre_la_casa) {
            EXPECT_LT(e().fulanos()->draw_order() + recluta->draw_order() + 2, casa->draw_order()) << recluta->position().y;
            EXPECT_GT(e().fulanos()->draw_order() + recluta->draw_order() - 1, 0) << "still over the battlefield";
            detras = true;
        }
        return (recluta->position() - puesto).length() < 1;
    }, 1000));
    EXPECT_TRUE(detras);
    EXPECT_EQ(recluta->draw_order(), atalaya::casucha::ORDEN_RECLUTAS);
    EXPECT_GT(e().find("muralla")->draw_order(), e().fulanos()->draw_order() + atalaya::casucha::ORDEN_RECLUTAS + 2);
}
