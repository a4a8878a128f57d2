// SPDX-License-Identifier: GPL-3.0-or-later
// The battlefield controller, driven through the real battle scene.

#include <gtest/gtest.h>

#include "support/mundo.hpp"

using atalaya::escenario;
using engine::Node;
using engine::NodeRef;
using prueba::Mundo;

namespace {

// Runs the battle scene frame by frame and checks the controller's state (lives, coins, wave,
// clock) together with the nodes that show it. Each test gets a Mundo of its own with "principal"
// loaded in SetUp, so nothing carries over between tests. Tests call the controller directly or go
// through buttons and mouse events, then step frames, because removals, fades and scene changes
// take effect only as frames run. e() asks the Mundo for the controller at each call, so it stays
// usable after a test has changed scene.
struct Batalla : ::testing::Test {
    Mundo m;
    void SetUp() override { m.escena("principal"); }
    escenario& e() { return m.esc(); }
    Node* en(const char* path) { return m.tree.find(path); }
};

}  // namespace

TEST_F(Batalla, StartsWithTenLivesFourHundredCoinsAndEverythingPutAway) {
    EXPECT_EQ(e().vidas, 10);
    EXPECT_EQ(e().monedas, 400);
    EXPECT_EQ(e().laola, 2);
    EXPECT_EQ(e().waktu, 0);
    EXPECT_EQ(e().contador_monedas()->text(), "400");
    EXPECT_EQ(e().contador_vidas()->text(), "10");
    for (const char* hidden : {"principal/escenario/gameover", "principal/escenario/siguiente", "principal/continuar", "principal/reiniciar"}) {
        EXPECT_FALSE(en(hidden)->visible()) << hidden;
    }
    EXPECT_TRUE(e().fulanos()->children().empty());
    auto* bank = m.tree.find_as<engine::SoundBank>("principal/escenario/sonido");
    // Ends the test here if the bank is not found, since the loop below dereferences it.
    ASSERT_NE(bank, nullptr);
    for (const char* s : {"error", "espadas1", "espadas2", "espada_suave", "espada_pirata", "espada_saharaui", "hacha_goblin", "cuchillo",
                          "maza", "maza_orco", "martillo", "tirar_flecha", "clava_flecha", "tirar_bola", "pilla_bola"}) {
        EXPECT_TRUE(bank->has(s)) << s;
    }
}

TEST_F(Batalla, SpendingNeedsTheWholePrice) {
    const struct {
        int precio;
        bool ok;
        // The rows share one purse and depend on their order: 401 is refused and leaves 400, 400
        // spends it to exactly 0, then 1 is refused, while a price of 0 passes even with nothing
        // left.
        int quedan;
    } casos[] = {{401, false, 400}, {400, true, 0}, {1, false, 0}, {0, true, 0}};
    for (const auto& c : casos) {
        EXPECT_EQ(e().quita_monedas(c.precio), c.ok) << c.precio;
        EXPECT_EQ(e().monedas, c.quedan);
        EXPECT_EQ(e().contador_monedas()->text(), std::to_string(c.quedan));
    }
    // The table leaves the purse at 0, so 7 coins paid in read as "7", and the label is right
    // without a frame being run.
    e().ponpasta(7);
    EXPECT_EQ(e().contador_monedas()->text(), "7");
}

TEST_F(Batalla, AnEscapeCostsALifePaysTwiceTheBountyAndSoundsTheError) {
    auto& w = m.caminante(1, 6000);  // reaches the exit within a second
    w.bounty = 7;
    // The walker is freed during the loop, so w must not be used after it. The reference turns
    // false at that moment, which ends the loop early; 60 frames is the limit if no escape comes.
    NodeRef<Node> ref(&w);
    for (int i = 0; i < 60 && ref; ++i) m.frames(1);
    EXPECT_FALSE(ref) << "freed at the end of the frame of its escape";
    EXPECT_EQ(e().vidas, 9);
    EXPECT_EQ(e().contador_vidas()->text(), "9");
    // The starting 400 plus twice the bounty of 7.
    EXPECT_EQ(e().monedas, 414);
    EXPECT_EQ(m.sonidos["error"], 1);
    EXPECT_EQ(e().pongameover, 0);
    EXPECT_EQ(m.cuenta("escape caminante_prueba"), 1);
}

TEST_F(Batalla, TheLastLifeBringsUpTheGameOverFadeWhilePlayGoesOn) {
    e().vidas = 1;
    auto& a = m.caminante(1);
    auto& b = m.caminante(2);
    e().unomenos(&a);  // two escapes in one step
    e().unomenos(&b);
    // One life less two escapes gives -1: the count is not held at zero, and the label shows the
    // negative number as it is.
    EXPECT_EQ(e().vidas, -1);
    EXPECT_EQ(e().pongameover, 1);
    EXPECT_EQ(e().contador_vidas()->text(), "-1");
    Node* panel = e().gameover();
    // Losing the last life only raises the flag; the panel itself appears with the next frame.
    EXPECT_FALSE(panel->visible());
    m.frames(1);
    EXPECT_TRUE(panel->visible());
    EXPECT_NEAR(panel->opacity(), 0.05, 1e-9);
    // At 0.05 a frame the fade takes 20 frames: these bring the count to 19, about 0.95, and the
    // next one completes it. The repeated sums are inexact, hence the tolerance.
    m.frames(18);
    EXPECT_LT(panel->opacity(), 1.0);
    m.frames(1);
    EXPECT_NEAR(panel->opacity(), 1.0, 1e-9);
    const int antes = e().waktu;
    m.frames(10);
    EXPECT_EQ(e().waktu, antes + 10) << "the clock goes on under the panel";
    EXPECT_TRUE(e().quita_monedas(10));
}

TEST_F(Batalla, BlowsReachOnlyUnitsThatStillExist) {
    auto& vivo = m.caminante(1);
    auto& ido = m.caminante(2);
    // Taken before the removal, because ido dangles once the frame has run. From then on the test
    // passes ref.get(), which is null for a freed node.
    NodeRef<prueba::caminante_prueba> ref(&ido);
    ido.queue_free();
    e()._quitar_puntos(&ido, 5);  // removal requested this frame: still hit
    EXPECT_EQ(ido.golpes, (std::vector<int>{5}));
    m.frames(1);
    EXPECT_FALSE(ref);
    e()._quitar_puntos(ref.get(), 5);  // removed in an earlier frame: nothing, no crash
    e()._quitar_puntos(nullptr, 5);
    vivo.muerto = true;
    e()._quitar_puntos(&vivo, 3);  // dying units still take the relay's call
    EXPECT_EQ(vivo.golpes, (std::vector<int>{3}));
}

TEST_F(Batalla, OnlyExistingMovingBodiesAreAlive) {
    auto& unidad = m.caminante(1);
    auto make = [&](engine::Body::Kind k) {
        auto b = std::make_unique<engine::Body>("b");
        b->kind = k;
        // The tree takes ownership here; the raw pointers returned stay valid because nothing in
        // this test removes these bodies.
        return e().add(std::move(b));
    };
    engine::Body* torre = make(engine::Body::Kind::Static);
    engine::Body* flecha = make(engine::Body::Kind::Projectile);
    EXPECT_TRUE(e().siguevivo(&unidad));
    unidad.muerto = true;
    EXPECT_TRUE(e().siguevivo(&unidad)) << "dying is asked separately";
    EXPECT_FALSE(e().siguevivo(torre));
    EXPECT_FALSE(e().siguevivo(flecha));
    // The controller is a node but not a moving body, so being in the tree is not enough.
    EXPECT_FALSE(e().siguevivo(&e()));
    EXPECT_FALSE(e().siguevivo(static_cast<const Node*>(nullptr)));
    NodeRef<prueba::caminante_prueba> ref(&unidad);
    unidad.queue_free();
    m.frames(1);
    EXPECT_FALSE(e().siguevivo(ref));
}

TEST_F(Batalla, OpeningAMenuClosesTheOthers) {
    auto abre = [&](const char* name) {
        auto n = std::make_unique<Node>(name);
        return e().add(std::move(n));
    };
    auto hut = m.library.get("menu_prueba").instantiate_as<prueba::menu_prueba>();
    prueba::menu_prueba* casucha = e().add(std::move(hut));

    Node* a = abre("menu_a");
    // The order matters: the others are closed first, then the new menu is recorded. Recording b
    // before the call would replace a as the known open menu, and a would stay open.
    e().cierrabotoneras(a);
    e().ponbotonera(a);
    Node* b = abre("menu_b");
    e().cierrabotoneras(b);  // a build menu opening closes the one before
    e().ponbotonera(b);
    EXPECT_TRUE(a->is_queued_for_deletion());
    EXPECT_FALSE(b->is_queued_for_deletion());
    e().cierrabotoneras(b);  // the same menu again is left open
    EXPECT_FALSE(b->is_queued_for_deletion());

    e().poncasuchabierta(casucha);
    e().cierrabotoneras();  // a hut opening closes the build menu and the hut recorded open
    EXPECT_TRUE(b->is_queued_for_deletion());
    EXPECT_EQ(casucha->cerrado, 1);
    // Lets the frame end so that b is really freed; the next call then meets a recorded menu that
    // no longer exists.
    m.frames(1);
    e().cierrabotoneras(abre("menu_c"));  // the recorded menu is gone: skipped
    // The hut stays recorded after it is closed, so a second call closes it once more.
    EXPECT_EQ(casucha->cerrado, 2);

    // Adding the hut node above did not count as a hut; only these three calls raise the number
    // from 0.
    for (int i = 0; i < 3; ++i) e().poncasucha();
    EXPECT_EQ(e().quecasucha(), 3);
}

TEST_F(Batalla, PauseFreezesTheBattleAndContinueResumesIt) {
    auto& w = m.caminante(1);
    // Gets the clock and the walker away from their starting values, so that a reset during the
    // pause would show up as well as a movement.
    m.frames(30);
    const int reloj = e().waktu;
    const engine::Vec2 donde = w.position();
    m.tree.find_as<engine::Button>("principal/pausa")->press();
    EXPECT_TRUE(en("principal/continuar")->visible());
    EXPECT_TRUE(en("principal/reiniciar")->visible());
    m.frames(100);
    EXPECT_EQ(e().waktu, reloj);
    EXPECT_EQ(w.position(), donde);
    // Only continue and restart take clicks now: the pause button does not.
    auto click = [&](const char* path) {
        // A press and release at the button's place go through the tree's own mouse handling,
        // unlike press(), so the pause can decide which buttons receive them.
        const engine::Vec2 p = en(path)->global_position();
        m.tree.mouse_button({engine::MouseButton::Left, true, p});
        m.tree.mouse_button({engine::MouseButton::Left, false, p});
    };
    click("principal/volver");
    m.frames(1);
    EXPECT_EQ(m.tree.current_scene_name(), "principal");
    click("principal/continuar");
    EXPECT_FALSE(en("principal/continuar")->visible());
    m.frames(1);
    // The 100 paused frames are not made up for: the clock gains one, and below the walker moves a
    // single frame's step of 1.0.
    EXPECT_EQ(e().waktu, reloj + 1);
    EXPECT_NEAR(w.position().distance_to(donde), 1.0, 1e-9);
}

TEST_F(Batalla, RestartAndBackLeadToTheTitleAndANewBattleStartsAfresh) {
    for (const char* boton : {"reiniciar", "volver"}) {
        // Coins, lives and an attacker are changed first, so that anything carried into the new
        // battle would fail the checks below. The second pass plays in the battle that the first
        // one started.
        e().ponpasta(50);
        e().vidas = 3;
        m.caminante(1);
        if (std::string(boton) == "reiniciar") m.tree.find_as<engine::Button>("principal/pausa")->press();
        m.tree.find_as<engine::Button>(std::string("principal/") + boton)->press();
        // The back button asks first in a battle in progress: yes.
        if (std::string(boton) == "volver") m.tree.find_as<engine::Button>("principal/salida/dejar")->press();
        m.frames(1);
        ASSERT_EQ(m.tree.current_scene_name(), "splash") << boton;
        // The restart button is pressed while paused, so the pause has to be lifted on the way to
        // the title.
        EXPECT_FALSE(m.tree.paused());
        m.tree.find_as<engine::Button>("splash/empezar")->press();
        m.frames(60);
        ASSERT_EQ(m.tree.current_scene_name(), "principal");
        EXPECT_EQ(e().vidas, 10);
        EXPECT_EQ(e().monedas, 400);
        EXPECT_EQ(e().laola, 2);
        EXPECT_TRUE(e().fulanos()->children().empty());
    }
}

TEST_F(Batalla, TheNextWaveButtonShowsAtItsTimeAndBlinks) {
    auto* boton = e().siguiente();
    // Starting from full opacity it fades for about 70 frames to just under 0.3.
    m.frames(69);
    EXPECT_EQ(e().oscilasiguiente, 0);
    m.frames(1);
    EXPECT_EQ(e().oscilasiguiente, 1);
    EXPECT_LT(boton->opacity(), 0.3);
    EXPECT_GT(boton->opacity(), 0.29);
    EXPECT_FALSE(boton->visible()) << "it blinks while hidden";
    m.frames(61);
    EXPECT_EQ(e().oscilasiguiente, 0) << "then swings up for about 61 frames";
    // 70 + 61 = 131 frames have run by now, so this stops at frame 1000, the last one with the
    // button hidden.
    m.frames(1000 - 131);
    EXPECT_FALSE(boton->visible());
    m.frames(1);  // the 1001st frame update: wave 2's button time, 100
    EXPECT_TRUE(boton->visible());
    boton->press();
    EXPECT_EQ(e().laola, 3);
    EXPECT_EQ(e().waktu, 0);
    EXPECT_FALSE(boton->visible());
    // The wave, the clock and the hiding change with the press itself; a frame is run before the
    // number on the button is read.
    m.frames(1);
    EXPECT_EQ(m.tree.find_as<engine::Label>("principal/escenario/siguiente/queola")->text(), "3");
}

TEST_F(Batalla, WaveTwentyIsTheLast) {
    // Calls the button's operation directly, without waiting for it to show. Starting from wave 2,
    // these 18 calls reach wave 20, and the one after them changes nothing.
    for (int ola = 3; ola <= 20; ++ola) e().pulsa_siguiente();
    EXPECT_EQ(e().laola, 20);
    e().pulsa_siguiente();
    EXPECT_EQ(e().laola, 20);
    // About seven times the wait that brought up wave 2's button, and still no button on the last
    // wave.
    m.frames(7000);
    EXPECT_FALSE(e().siguiente()->visible());
    EXPECT_EQ(m.tree.find_as<engine::Label>("principal/escenario/siguiente/queola")->text(), "20");
}
