// SPDX-License-Identifier: GPL-3.0-or-later
// Leaving a battle: the back button asks first while the battle is in progress, and leaves at
// once when it is over.

#include <gtest/gtest.h>

#include "engine/buttons.hpp"
#include "game/battlefield/oleadas.hpp"
#include "game/battlefield/salida.hpp"
#include "support/mundo.hpp"

using engine::Vec2;
using prueba::Mundo;

namespace {

// A battle with its waves off, so the only attackers are those a test adds and the battle ends
// only when a test sets it up to.
struct Salida : ::testing::Test {
    Mundo m;
    void SetUp() override {
        m.escena("principal");
        m.sin_oleadas();
        m.frames(1);
    }
    engine::Node& panel() { return *m.tree.find("principal/salida"); }
    // A real click at the centre of the button at `ruta`.
    void clic(const std::string& ruta) {
        // The click goes by screen position, not straight to the button as press() would, so
        // anything lying over the button takes it instead. A failed ASSERT leaves only this
        // helper, not the test that called it.
        const auto* b = m.tree.find_as<engine::Button>(ruta);
        ASSERT_TRUE(b) << ruta;
        m.clic(engine::screen_rect(*b).centre());
    }
    std::string escena() const { return m.tree.current_scene_name(); }
    // The battle as it stands once the last wave has brought out everything it brings.
    void ultima_ola_vacia() {
        m.esc().multi = atalaya::escenario::MULTI;
        m.esc().laola = atalaya::kUltimaOla;
        // With multi at 10, an entry at time t is due at 10 * t, so this clock is past any time
        // below 100,000. No frame is run here: the caller decides whether to ask about the state
        // at once or let the screen react to it.
        m.esc().waktu = 1'000'000;
        m.despeja();
    }
};

TEST_F(Salida, TheBackButtonAsksWhileTheBattleIsInProgress) {
    clic("principal/volver");
    ASSERT_TRUE(panel().visible());
    m.frames(5);
    EXPECT_EQ(escena(), "principal") << "it only asks";
    m.clic({830, 480});  // slot 4, under the question
    EXPECT_FALSE(m.esc().botonera_abierta.get()) << "the question holds the battlefield's clicks";
    clic("principal/salida/quedarse");
    EXPECT_FALSE(panel().visible());
    EXPECT_EQ(escena(), "principal");

    clic("principal/volver");
    m.tree.key_pressed("escape");
    EXPECT_FALSE(panel().visible()) << "Esc is no";
    // Closing the question must also leave the tree running, or the battle would stand still
    // behind it.
    EXPECT_FALSE(m.tree.paused());

    clic("principal/volver");
    clic("principal/salida/dejar");
    EXPECT_EQ(escena(), "splash");
}

// The lambdas capture nothing, so they convert to plain function pointers and get the fixture as
// an argument.
struct Caso {
    const char* que;
    void (*prepara)(Salida&);
};

TEST_F(Salida, OnceTheBattleIsOverTheBackButtonLeavesAtOnce) {
    const Caso casos[] = {
        {"lost", [](Salida& s) { s.m.esc().vidas = 0; }},
        {"lost further", [](Salida& s) { s.m.esc().vidas = -3; }},
        {"won", [](Salida& s) { s.ultima_ola_vacia(); }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.que);
        // The framework calls SetUp once per test. Each case needs it again, since the one before
        // ended on the title screen.
        SetUp();
        k.prepara(*this);
        EXPECT_TRUE(atalaya::batalla_acabada(m.esc()));
        clic("principal/volver");
        EXPECT_EQ(escena(), "splash") << "left without a question";
    }
}

TEST_F(Salida, AQuestionStillShowingWhenTheBattleEndsClosesForTheEndsOwnPanel) {
    const Caso casos[] = {
        {"lost", [](Salida& s) {
             s.m.esc().vidas = 0;
             // Set along with the lives so that the game-over panel comes up, as the end of this
             // test needs.
             s.m.esc().pongameover = 1;
         }},
        {"won", [](Salida& s) { s.ultima_ola_vacia(); }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.que);
        SetUp();
        clic("principal/volver");
        ASSERT_TRUE(panel().visible());
        k.prepara(*this);
        m.frames(2);
        EXPECT_FALSE(panel().visible()) << "the question no longer stands";
        EXPECT_EQ(escena(), "principal") << "and nobody answered it";
    }
    // The game-over panel's button is the one a click at its centre reaches.
    SetUp();
    // The question is opened first and the battle lost under it, so a question left in place would
    // be what target_at() finds.
    clic("principal/volver");
    casos[0].prepara(*this);
    m.frames(2);
    const auto* otra = m.tree.find_as<engine::Button>("principal/escenario/gameover/otra_vez");
    ASSERT_TRUE(otra && otra->is_visible_in_tree());
    EXPECT_EQ(m.tree.target_at(engine::screen_rect(*otra).centre()), otra);
}

TEST_F(Salida, TheBattleIsWonOnlyWhenTheLastWaveIsOutAndNoAttackerStands) {
    EXPECT_FALSE(atalaya::batalla_acabada(m.esc())) << "at the start";
    ultima_ola_vacia();
    // Takes back only the clock: still the last wave and an empty field, but with its entries yet
    // to come.
    m.esc().waktu = 0;
    EXPECT_FALSE(atalaya::batalla_acabada(m.esc())) << "the last wave still to come out";
    ultima_ola_vacia();
    auto& a = m.quieto({900, 500});
    EXPECT_FALSE(atalaya::batalla_acabada(m.esc())) << "an attacker standing";
    // A dying attacker counts for as long as its node is on the field.
    a.muerto = true;
    EXPECT_FALSE(atalaya::batalla_acabada(m.esc())) << "the last one dying, which may yet walk out";
    a.queue_free();
    // queue_free() only marks the node, and it takes this frame to remove it.
    m.frames(1);
    EXPECT_TRUE(atalaya::batalla_acabada(m.esc())) << "the last one gone";
}

}  // namespace
