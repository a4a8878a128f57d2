// SPDX-License-Identifier: GPL-3.0-or-later
// What the battle shows and the shortcuts the player has, none of which changes a rule:
// keys through the buttons' operations, fast-forward, the pause on focus loss, the sound
// settings, tooltips, ranges, greyed purchases, the next wave's kinds and the statistics.

#include <gtest/gtest.h>

#include "game/buildings/casucha.hpp"
#include "game/buildings/torre.hpp"
#include "support/mundo.hpp"

using engine::Label;
using engine::Node;
using prueba::Mundo;

namespace {

struct Interfaz : ::testing::Test {
    Mundo m;
    void SetUp() override {
        m.escena("principal");
        m.sin_oleadas();
    }
    atalaya::escenario& e() { return m.esc(); }
    Node* ui(const std::string& p) { return e().find("interfaz/" + p); }
    std::string texto(const std::string& p) { return e().find_as<Label>("interfaz/" + p)->text(); }
    void tecla(const char* k) {
        m.tree.key_pressed(k);
        m.frames(1);
    }
    void sobre(const Node* n) {  // the pointer over a node
        m.tree.mouse_motion(n->global_position());
        m.frames(1);
    }
};

}  // namespace

TEST_F(Interfaz, KeysWorkThroughTheButtonsOperations) {
    tecla("space");
    EXPECT_TRUE(m.tree.paused());
    EXPECT_TRUE(m.tree.find("principal/continuar")->visible());
    tecla("p");
    EXPECT_FALSE(m.tree.paused());

    // Escape closes an open build menu, then an open hut menu, leaves a paid recruit waiting for
    // its spot, and pauses when nothing is open.
    m.pulsa("espacio4/espacio4");
    m.frames(1);
    ASSERT_TRUE(e().botonera_abierta.get());
    tecla("escape");
    EXPECT_FALSE(e().botonera_abierta.get()) << "closed as its close button does";
    EXPECT_FALSE(m.tree.paused());
    e().monedas = 1000;
    auto* casa = dynamic_cast<atalaya::casucha*>(m.construye("espacio1", "comprar_casucha"));
    ASSERT_NE(casa, nullptr);
    m.frames(1);
    casa->abre();
    tecla("escape");
    EXPECT_FALSE(casa->abierto()) << "closed as its cross does";
    EXPECT_FALSE(m.tree.paused());
    casa->abre();
    casa->recluta("plebello1");  // the deployment area now shows
    ASSERT_TRUE(casa->find("posiciones")->visible());
    tecla("escape");
    EXPECT_TRUE(casa->find("posiciones")->visible()) << "the recruit paid for still waits for its spot";
    EXPECT_FALSE(m.tree.paused());
    casa->cierra_b();
    tecla("escape");
    EXPECT_TRUE(m.tree.paused());
    tecla("escape");
    EXPECT_FALSE(m.tree.paused());

    // N presses the next-wave shield only while it shows.
    tecla("n");
    EXPECT_EQ(e().laola, 2);
    e().siguiente()->show();
    tecla("n");
    EXPECT_EQ(e().laola, 3);
}

TEST_F(Interfaz, FastForwardSoundAndTheFocusPause) {
    const struct {
        const char* tecla;
        int velocidad;
        bool mudo;
    } pasos[] = {{"f", 2, false}, {"f", 3, false}, {"m", 3, true}, {"f", 1, true}, {"m", 1, false}};
    for (const auto& p : pasos) {
        tecla(p.tecla);
        EXPECT_EQ(e().velocidad, p.velocidad) << p.tecla;
        EXPECT_EQ(m.audio.muted(), p.mudo) << p.tecla;
    }
    EXPECT_EQ(e().find_as<Label>("../rapido/texto")->text(), "x1");
    // Three volume levels from the pause screen; they outlast the battle, as the sink does.
    e().volumen();
    e().volumen();
    EXPECT_EQ(m.audio.level(), 1);
    e().volumen();
    EXPECT_EQ(m.audio.level(), 3);
    e().volumen();
    m.escena("principal");
    EXPECT_EQ(m.audio.level(), 2);

    // Losing the focus pauses, unless switched off in the pause screen.
    m.tree.focus(false);
    EXPECT_TRUE(m.tree.paused());
    m.esc().continuar();
    m.esc().alterna_pausa_sin_foco();
    m.tree.focus(false);
    EXPECT_FALSE(m.tree.paused());
}

TEST_F(Interfaz, TooltipsRangesAndGreyedPurchases) {
    // The build menu over a slot: the archers tower's tooltip and range from the slot.
    m.pulsa("espacio4/espacio4");
    m.frames(1);
    Node* menu = e().botonera_abierta.get();
    sobre(menu->find("comprar_arqueros"));
    EXPECT_TRUE(ui("globo")->visible());
    EXPECT_EQ(texto("globo/titulo"), "Torre de arqueros");
    EXPECT_EQ(texto("globo/precio"), "115");
    EXPECT_EQ(texto("globo/linea1").rfind("Daño 10 por tiro", 0), 0u) << "the arrow's own damage";
    EXPECT_TRUE(ui("alcance")->visible());
    EXPECT_EQ(ui("alcance")->position(), (menu->position() + engine::Vec2{0, -105})) << "where its first archer would stand";

    // Greyed when the purse does not cover it, and still pressable.
    e().monedas = 120;
    m.frames(1);
    EXPECT_LT(menu->find("comprar_magia")->tint().r, 1.0);
    EXPECT_EQ(menu->find("comprar_arqueros")->tint().r, 1.0);
    menu->find_as<engine::Button>("comprar_magia")->press();
    EXPECT_EQ(m.sonidos["error"], 1);

    // A hut's recruit: the mage's figures come from its kind.
    e().monedas = 1000;
    auto* casa = dynamic_cast<atalaya::casucha*>(m.construye("espacio1", "comprar_casucha"));
    m.frames(1);
    casa->abre();
    sobre(casa->find("botonera/boton5"));
    EXPECT_EQ(texto("globo/titulo"), "Mago");
    EXPECT_EQ(texto("globo/precio"), "30");
    EXPECT_EQ(texto("globo/linea1"), "Vida 100 · Armadura 2 · Velocidad 70");
    EXPECT_EQ(texto("globo/linea2").rfind("Daño 10 por tiro", 0), 0u);
    EXPECT_NE(texto("globo/linea3").find("Alcance"), std::string::npos);
    sobre(casa->find("botonera/boton6"));
    EXPECT_NE(texto("globo/linea2").find("Curación 14"), std::string::npos);

    // A tower under the pointer shows its range; away from it, nothing.
    m.tree.mouse_motion({5, 1075});
    m.frames(1);
    EXPECT_FALSE(ui("globo")->visible());
    EXPECT_FALSE(ui("alcance")->visible());
}

TEST_F(Interfaz, TheNextWavesKindsAndTheStatistics) {
    // Wave 3's kinds beside the shield once it shows: raso2 x5 and raso1 x2.
    e().siguiente()->show();
    m.frames(1);
    ASSERT_TRUE(ui("avance")->visible());
    EXPECT_EQ(texto("avance/cuenta1"), "x5");
    EXPECT_EQ(texto("avance/cuenta2"), "x2");
    EXPECT_FALSE(ui("avance/icono3")->visible());

    // The statistics show in the pause screen.
    e().monedas = 1000;
    m.construye("espacio4", "comprar_arqueros");
    atalaya::atacante& a = m.atacante("raso1");
    m.frames(1);
    a.muereya();
    m.frames(60);
    EXPECT_FALSE(ui("estadisticas")->visible());
    e().pausa();
    m.frames(1);
    EXPECT_TRUE(ui("estadisticas")->visible());
    EXPECT_EQ(texto("estadisticas/linea1"), "Abatidos 1 · Escapados 0");
    EXPECT_EQ(texto("estadisticas/linea2"), "Monedas ganadas 7 · gastadas 115");
}

// The tooltip is worked out again only when what it shows may change: with the pointer held
// still, it comes with the menu opening under it, follows the purse and goes with the menu.
TEST_F(Interfaz, TheTooltipFollowsTheMenuAndThePurseUnderAStillPointer) {
    e().monedas = 1000;
    auto* casa = dynamic_cast<atalaya::casucha*>(m.construye("espacio1", "comprar_casucha"));
    m.frames(1);
    casa->abre();
    m.frames(1);
    const engine::Vec2 aqui = casa->find("botonera/boton5")->global_position();
    casa->cierra();
    m.tree.mouse_motion(aqui);
    m.frames(2);
    EXPECT_FALSE(ui("globo")->visible()) << "nothing under the pointer";
    casa->abre();
    m.frames(1);
    ASSERT_TRUE(ui("globo")->visible()) << "the menu opened under the still pointer";
    EXPECT_EQ(texto("globo/titulo"), "Mago");
    EXPECT_EQ(texto("globo/falta"), "");
    e().monedas = 25;
    m.frames(1);
    EXPECT_EQ(texto("globo/falta"), "Faltan 5 monedas") << "the purse fell short";
    casa->cierra();
    m.frames(1);
    EXPECT_FALSE(ui("globo")->visible()) << "the menu closed";
}
