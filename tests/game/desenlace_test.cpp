// SPDX-License-Identifier: GPL-3.0-or-later
// How a battle ends, as the player is told it: the victory panel and its stars, the game-over
// panel that keeps the battlefield's clicks, their buttons, and the statistics clock. Driven
// through the real battle scene, with real clicks where a player would click.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/battlefield/oleadas.hpp"
#include "game/interfaz/desenlace.hpp"
#include "support/mundo.hpp"

using atalaya::desenlace;
using atalaya::escenario;
using engine::Node;
using engine::Vec2;
using prueba::Mundo;

namespace {

constexpr Vec2 kEspacio1{300, 700};  // a build slot's centre on the screen

// The time of the last wave's last entry, in schedule units.
int ultima_entrada() {
    int ultima = 0;
    for (const auto& en : atalaya::ola(atalaya::kUltimaOla).entradas) ultima = std::max(ultima, en.tiempo);
    return ultima;
}

struct Desenlace : ::testing::Test {
    Mundo m;
    void SetUp() override { m.escena("principal"); }
    escenario& e() { return m.esc(); }
    Node* en(const std::string& ruta) { return m.tree.find("principal/escenario/" + ruta); }
    // The wave clock just past the last wave's last entry: everything has come.
    void todo_salido() {
        e().laola = atalaya::kUltimaOla;
        e().waktu = ultima_entrada() * e().multi + 1;
    }
    Vec2 centro(const std::string& ruta) { return en(ruta)->global_position(); }
    bool menu_abierto() {
        const auto& hijos = e().children();
        return std::any_of(hijos.begin(), hijos.end(),
                           [](const auto& c) { return c->name() == "botonera_espacio" && !c->is_queued_for_deletion(); });
    }
    // The last life goes through a real escape.
    void derrota() {
        e().vidas = 1;
        e().unomenos(&m.quieto({1000, 300}));
        m.frames(1);
        ASSERT_EQ(e().pongameover, 1);
    }
};

}  // namespace

TEST(Estrellas, ByTheLivesKept) {
    const struct {
        int vidas, estrellas;
    } casos[] = {{10, 3}, {9, 3}, {8, 2}, {4, 2}, {3, 1}, {1, 1}, {0, 0}};
    for (const auto& c : casos) EXPECT_EQ(desenlace::estrellas(c.vidas), c.estrellas) << c.vidas;
}

TEST_F(Desenlace, VictoryComesWhenTheLastWaveHasBroughtOutAllAndNoneIsLeftWithLivesAbove0) {
    EXPECT_FALSE(e().terminada());
    m.frames(1);
    EXPECT_FALSE(en("desenlace/victoria")->visible());

    // The last wave, everything out, but one attacker still on the field.
    todo_salido();
    e().vidas = 5;
    auto& w = m.quieto({1000, 300});
    m.frames(3);
    EXPECT_EQ(e().victoria, 0);
    EXPECT_FALSE(desenlace::ganada(e()));
    w.queue_free();
    m.frames(2);
    EXPECT_EQ(e().victoria, 2);
    EXPECT_TRUE(e().terminada());
    EXPECT_EQ(m.cuenta("victory 2"), 1);
    EXPECT_TRUE(en("desenlace/victoria")->visible());
    EXPECT_TRUE(en("interfaz/estadisticas")->visible()) << "the statistics under it";
    for (int i = 1; i <= 3; ++i) {
        const bool ganada = en("desenlace/victoria/estrella" + std::to_string(i))->tint() == engine::Color{1, 1, 1, 1};
        EXPECT_EQ(ganada, i <= 2) << i;
    }

    // A notice, not a state: the clock runs on and the slots still sell.
    const int waktu = e().waktu;
    m.frames(10);
    EXPECT_EQ(e().waktu, waktu + 10);
    m.clic(kEspacio1);
    EXPECT_TRUE(menu_abierto());
    EXPECT_EQ(m.cuenta("victory 2"), 1) << "told once";
}

TEST_F(Desenlace, NoVictoryBeforeTheLastEntryOrWithNoLivesLeft) {
    const struct {
        const char* caso;
        int vidas;
        int waktu_menos;  // how far before the end of the last entry the clock stands
    } casos[] = {{"the last entry not yet out", 10, 2}, {"lost", 0, 0}, {"lost below 0", -3, 0}};
    for (const auto& c : casos) {
        Mundo otro;
        otro.escena("principal");
        escenario& es = otro.esc();
        es.laola = atalaya::kUltimaOla;
        es.multi = 1'000'000;  // the clock never reaches an entry
        es.waktu = ultima_entrada() * es.multi + 1 - c.waktu_menos;
        es.vidas = c.vidas;
        otro.frames(1);
        EXPECT_EQ(es.victoria, 0) << c.caso;
        EXPECT_EQ(otro.cuenta("victory 1") + otro.cuenta("victory 2") + otro.cuenta("victory 3"), 0) << c.caso;
    }
}

TEST_F(Desenlace, AfterDefeatTheGameOverPanelKeepsTheBattlefieldsClicks) {
    m.sin_oleadas();
    // Before: a click on a slot opens its menu.
    m.clic(kEspacio1);
    ASSERT_TRUE(menu_abierto());
    const Vec2 arqueros = centro("botonera_espacio/comprar_arqueros");
    en("botonera_espacio")->queue_free();
    m.frames(1);
    ASSERT_FALSE(menu_abierto());

    derrota();
    EXPECT_TRUE(e().terminada());
    for (int espera : {0, 30}) {  // as the panel begins to fade in, and fully shown
        m.frames(espera);
        m.clic(kEspacio1);
        EXPECT_FALSE(menu_abierto()) << "a slot takes no click after defeat";
    }
    // A menu left open at the defeat sells nothing either.
    e().monedas = 1000;
    e().find_as<engine::Button>("espacio1/espacio1")->press();
    m.frames(1);
    ASSERT_TRUE(menu_abierto());
    m.clic(arqueros);
    EXPECT_EQ(e().monedas, 1000) << "a purchase after defeat does nothing";
    EXPECT_EQ(m.cuenta("build torre_arqueros"), 0);
    EXPECT_TRUE(en("interfaz/estadisticas")->visible());
    const int waktu = e().waktu;
    m.frames(5);
    EXPECT_EQ(e().waktu, waktu + 5) << "play goes on under it";
}

TEST_F(Desenlace, BothPanelsOfferAFreshBattleOrTheTitleByRealClicks) {
    const struct {
        const char* panel;
        const char* boton;
        const char* escena;
    } casos[] = {{"gameover", "otra_vez", "principal"}, {"gameover", "salir", "splash"},
                 {"desenlace/victoria", "otra_vez", "principal"}, {"desenlace/victoria", "salir", "splash"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.panel) + " " + c.boton);
        Mundo otro;
        otro.escena("principal");
        escenario& es = otro.esc();
        if (std::string(c.panel) == "gameover") {
            es.vidas = 1;
            es.unomenos(&otro.quieto({1000, 300}));
        } else {
            es.laola = atalaya::kUltimaOla;
            es.waktu = ultima_entrada() * es.multi + 1;
        }
        otro.frames(2);
        es.monedas = 7;  // a fresh battle starts with its own purse
        auto* b = otro.tree.find_as<engine::Button>("principal/escenario/" + std::string(c.panel) + "/" + c.boton);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->is_visible_in_tree());
        ASSERT_EQ(otro.tree.target_at(b->global_position()), b) << "a click at its centre reaches it";
        otro.clic(b->global_position());
        otro.frames(1);
        EXPECT_EQ(otro.tree.current_scene_name(), c.escena);
        if (std::string(c.escena) == "principal") {
            EXPECT_EQ(otro.esc().monedas, 400);
            EXPECT_EQ(otro.esc().vidas, 10);
            EXPECT_FALSE(otro.esc().terminada());
        }
    }
}

TEST_F(Desenlace, TheStatisticsClockCountsSecondsAsLivedAndStopsAtDefeat) {
    m.sin_oleadas();
    m.frames(60);
    EXPECT_NEAR(e().estadisticas.segundos, 1.0, 1e-9);
    e().acelera();  // x2: a frame update is half a displayed frame
    m.frames(60);
    EXPECT_NEAR(e().estadisticas.segundos, 1.5, 1e-9);
    e().acelera();  // x3
    m.frames(60);
    EXPECT_NEAR(e().estadisticas.segundos, 1.5 + 1.0 / 3, 1e-9);
    e().acelera();  // back to x1
    derrota();
    const double al_perder = e().estadisticas.segundos;
    m.frames(120);
    EXPECT_EQ(e().estadisticas.segundos, al_perder);
    EXPECT_EQ(e().estadisticas.frames, 181 + 120) << "the frame count the report tells runs on";
}
