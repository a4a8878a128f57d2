// SPDX-License-Identifier: GPL-3.0-or-later
// The attackers, built by the spawner from their real templates and driven frame by frame
// against test defenders.

#include <gtest/gtest.h>

#include "game/attackers/hechicero.hpp"
#include "game/projectiles/bolamagia_h.hpp"
#include "support/mundo.hpp"

using atalaya::atacante;
using engine::NodeRef;
using engine::Vec2;
using prueba::defensor_prueba;
using prueba::Mundo;

namespace {

struct Ataque : ::testing::Test {
    Mundo m;
    void SetUp() override {
        m.escena("principal");
        m.sin_oleadas();
    }
    atalaya::escenario& e() { return m.esc(); }
    // An attacker that has taken its first step onto lane 1.
    atacante& en_camino(const std::string& clase) {
        atacante& a = m.atacante(clase, 1);
        m.frames(1);
        return a;
    }
    bool barra(const atacante& a) const { return a.find("fondobarra")->visible(); }
    std::string animacion(const atacante& a) const {
        return a.find_as<engine::AnimationPlayer>("animaciones")->current();
    }
    int finish(const std::string& clase) const {
        int n = 0;
        for (const auto& t : m.trace) n += t.rfind("finish " + clase + " ", 0) == 0;
        return n;
    }
};

}  // namespace

// The roster, as expected values: a wrong constant in a kind fails here.
struct Fila {
    const char* clase;
    int speed, quitavida, armadura, pasta;
    const char* golpe;  // blow sound, or nullptr for silent blows
    bool siempre;       // the sound plays at every striking frame, target or none
    const char* cuerpo; // body picture read by the death test
    bool temporizador, volador, vuela;
    int carril;         // lane of its own, 0 for the one asked for
};
constexpr Fila kRoster[] = {
    {"avestruz", 90, 15, 1, 10, nullptr, false, "tronco", true, false, false, 3},
    {"demonio", 50, 35, 16, 22, "maza_orco", true, "tronco", true, false, false, 1},
    {"duende", 90, 0, 0, 8, nullptr, false, "cuerpo", false, true, false, 1},
    {"enano", 85, 12, 2, 9, "cuchillo", true, "cuerpo", false, false, false, 1},
    {"esqueleto", 65, 17, 3, 10, "espada_suave", true, "tronco", true, false, false, 1},
    {"goblin", 70, 11, 3, 8, "hacha_goblin", false, "cuerpo", true, false, false, 1},
    {"hechicero", 55, 15, 5, 10, "tirar_bola", true, "cuerpo", true, false, false, 1},
    {"libelula", 60, 0, 0, 4, nullptr, false, "cuerpo", false, true, true, 0},
    {"lobo", 110, 15, 3, 10, nullptr, false, "tronco", false, false, false, 0},
    {"minotauro", 68, 20, 9, 15, "espada_pirata", false, "tronco", true, false, false, 0},
    {"murcielago", 75, 0, 3, 8, nullptr, false, "cuerpo", false, true, true, 0},
    {"ogro", 45, 30, 13, 20, "maza", true, "tronco", true, false, false, 1},
    {"orco", 63, 20, 6, 10, "maza_orco", true, "tronco", true, false, false, 0},
    {"pajarraco", 70, 0, 1, 6, nullptr, false, "cuerpo", false, true, true, 0},
    {"pirata1", 60, 16, 5, 10, "espadas1", true, "tronco", true, false, false, 0},
    {"pirata2", 63, 12, 0, 8, "espadas1", true, "tronco", true, false, false, 0},
    {"raso1", 68, 14, 4, 7, "espadas1", false, "tronco", true, false, false, 0},
    {"raso2", 72, 10, 1, 5, "espadas1", false, "tronco", true, false, false, 0},
    {"rinoceronte", 63, 25, 10, 16, "martillo", false, "tronco", true, false, false, 1},
};

TEST_F(Ataque, EveryKindBehavesByItsRowOfTheRoster) {
    int kinds = 0;
    for (const atalaya::Ficha& f : atalaya::catalogo()) kinds += f.lado == atalaya::Lado::Malos;
    EXPECT_EQ(kinds, 19);
    for (const Fila& k : kRoster) {
        SCOPED_TRACE(k.clase);
        // Lane and speed: the first step walks SPEED/60 px from the lane's entry.
        m.trace.clear();
        atacante& a = m.atacante(k.clase, 2);
        const int carril = k.carril ? k.carril : 2;
        EXPECT_EQ(m.cuenta("spawn " + std::string(k.clase) + " " + std::to_string(carril)), 1);
        const Vec2 entrada = atalaya::caminito(carril).back();
        EXPECT_EQ(a.position(), entrada) << "it stands at the entry before its first step";
        m.frames(1);
        EXPECT_NEAR(a.position().distance_to(entrada), k.speed / 60.0, 1e-9);
        EXPECT_EQ(a.in_group("voladores"), k.volador);

        // The armour: below it 1, equal to it nothing, above it the difference.
        a.quita_vida(k.armadura > 0 ? k.armadura - 1 : 0);
        EXPECT_EQ(a.vida, k.armadura > 0 ? 99 : 100);
        a.quita_vida(k.armadura);
        EXPECT_EQ(a.vida, k.armadura > 0 ? 99 : 100);
        a.quita_vida(k.armadura + 10);
        EXPECT_EQ(a.vida, k.armadura > 0 ? 89 : 90);

        // The blow sound without a target.
        m.sonidos.clear();
        a.invoke(k.clase == std::string("hechicero") ? "altirar" : "alpegar");
        EXPECT_EQ(k.golpe ? m.sonidos[k.golpe] : 0, k.siempre ? 1 : 0);

        // Against a defender in its way: the blow, its sound, or no stop at all.
        m.sonidos.clear();
        defensor_prueba& d = m.defensor(a.position());
        const bool golpea = m.hasta([&] { return !d.golpes.empty(); }, 300);
        EXPECT_EQ(golpea, k.quitavida > 0);
        if (golpea) {
            EXPECT_EQ(d.golpes.front(), k.quitavida);
            if (k.golpe) {
                EXPECT_GE(m.sonidos[k.golpe], 1);
            }
        }
        EXPECT_EQ(a.caminante.move, k.vuela) << "only true flyers never stop";
        d.queue_free();
        m.frames(1);

        // The re-examination timer: a faded body is finished at the next tick.
        NodeRef<atacante> r(&a);
        a.find(k.cuerpo)->set_opacity(0.4);
        m.frames(125);
        EXPECT_EQ(!r, k.temporizador);
        // The bounty, paid once when it is finished.
        const int monedas = e().monedas;
        if (r) {
            r->muereya();
            r->muereya();
            m.frames(1);
            EXPECT_EQ(e().monedas, monedas + k.pasta);
        } else {
            EXPECT_EQ(m.cuenta("finish " + std::string(k.clase) + " " + std::to_string(k.pasta)), 1);
        }
        m.despeja();
    }
}

TEST_F(Ataque, ABlowToExactlyZeroKillsAndHidesTheBar) {
    atacante& a = en_camino("raso1");  // armour 4
    a.quita_vida(4 + 60);
    a.quita_vida(4 + 40);
    EXPECT_EQ(a.vida, 0);
    EXPECT_TRUE(a.morreuou());
    EXPECT_FALSE(barra(a));
    EXPECT_EQ(animacion(a), "morir");
    EXPECT_DOUBLE_EQ(a.find("fondobarra/barra")->scale().x, 0.0);
}

TEST_F(Ataque, EngagesADefenderOnContactShowingItsBarByKind) {
    const struct {
        const char* clase;
        bool barra;
    } casos[] = {{"raso1", true}, {"orco", true}, {"raso2", false}, {"minotauro", false}, {"rinoceronte", false}};
    for (const auto& c : casos) {
        atacante& a = en_camino(c.clase);
        defensor_prueba& d = m.defensor(a.position());
        m.frames(1);
        EXPECT_FALSE(a.caminante.move) << c.clase;
        EXPECT_EQ(a.pegandole_a.get(), &d) << c.clase;
        EXPECT_EQ(barra(a), c.barra) << c.clase;
        EXPECT_EQ(animacion(a), "pegar") << c.clase;
        const Vec2 donde = a.position();
        m.frames(30);
        EXPECT_EQ(a.position(), donde) << c.clase << " stands while it fights";
        d.queue_free();
        m.frames(2);
        EXPECT_TRUE(a.caminante.move) << c.clase << " walks on when the defender leaves";
        EXPECT_EQ(animacion(a), "andar");
        m.despeja();
    }
}

TEST_F(Ataque, StrikesAtTheStrikingFrameWithTheKindsSoundRule) {
    // A live target: every kind that strikes deals its damage.
    for (const char* clase : {"raso1", "pirata1", "lobo", "ogro"}) {
        atacante& a = en_camino(clase);
        defensor_prueba& d = m.defensor(a.position());
        ASSERT_TRUE(m.hasta([&] { return !d.golpes.empty(); }, 200)) << clase << " never struck";
        EXPECT_EQ(d.golpes.front(), a.quitavida) << clase;
        m.despeja();
    }
    EXPECT_EQ(m.sonidos["espadas1"], 2);  // the soldier and the pirate; the wolf is silent
    EXPECT_EQ(m.sonidos["maza"], 1);

    // No live target: a pirate's blow still sounds, a soldier's does not.
    m.sonidos.clear();
    atacante& pirata = en_camino("pirata2");
    atacante& raso = en_camino("raso1");
    pirata.alpegar();
    raso.alpegar();
    EXPECT_EQ(m.sonidos["espadas1"], 1);

    // A dying target: the blow sounds and deals nothing.
    defensor_prueba& d = m.defensor({100, 100});
    d.muerto = true;
    raso.pegandole_a = &d;
    raso.alpegar();
    EXPECT_EQ(m.sonidos["espadas1"], 2);
    EXPECT_TRUE(d.golpes.empty());
}

TEST_F(Ataque, TheLaterDefenderBecomesTheTargetAndTheReexaminationTakesUpOneStillInside) {
    atacante& a = en_camino("raso2");
    defensor_prueba& d1 = m.defensor(a.position());
    m.frames(1);
    defensor_prueba& d2 = m.defensor(a.position());
    m.frames(1);
    EXPECT_EQ(a.pegandole_a.get(), &d2);
    d1.set_position({-500, -500});  // the earlier one leaves
    m.frames(1);
    EXPECT_TRUE(a.caminante.move);
    EXPECT_FALSE(barra(a)) << "raso2 shows its bar only once hit";
    // Still walking next to the second one; its re-examination (every 2 s) stops it again.
    d2.set_position(a.position());
    ASSERT_TRUE(m.hasta([&] {
        d2.set_position(a.position());  // keep it inside as the attacker walks
        return !a.caminante.move;
    }, 130));
    EXPECT_EQ(a.pegandole_a.get(), &d2);
    EXPECT_FALSE(barra(a)) << "engaging through the re-examination shows no bar";
}

TEST_F(Ataque, DyingWalkersWalkOnAndAreFinishedOnceWithTheirBounty) {
    atacante& a = en_camino("raso1");
    a.quita_vida(200);
    ASSERT_TRUE(a.morreuou());
    a.find_as<engine::AnimationPlayer>("animaciones")->stop();  // only the timers finish it here
    const Vec2 donde = a.position();
    m.frames(10);
    EXPECT_NE(a.position(), donde) << "dying does not stop the walk";
    a.quita_vida(10);  // blows while dying start the finishing timer
    m.frames(30);
    a.quita_vida(10);
    NodeRef<atacante> ref(&a);
    const int monedas = e().monedas;
    m.frames(29);
    EXPECT_TRUE(ref);
    m.frames(1);  // one second after the first of them
    EXPECT_FALSE(ref);
    EXPECT_EQ(e().monedas, monedas + 7);
    m.frames(60);
    EXPECT_EQ(finish("raso1"), 1);
    EXPECT_EQ(e().monedas, monedas + 7) << "the bounty is paid once";
}

TEST_F(Ataque, AFadedBodyIsFinishedAtTheNextReexaminationAndTheDeathAnimationFinishesToo) {
    atacante& vivo = en_camino("orco");
    vivo.find("tronco")->set_opacity(0.4);
    NodeRef<atacante> r1(&vivo);
    ASSERT_TRUE(m.hasta([&] { return !r1; }, 125));
    EXPECT_EQ(finish("orco"), 1);

    // Every kind's "morir" ends by finishing it: no dead attacker walks off the map.
    for (const Fila& k : kRoster) {
        const char* clase = k.clase;
        atacante& a = en_camino(clase);
        NodeRef<atacante> r(&a);
        a.quita_vida(500);
        ASSERT_TRUE(a.morreuou()) << clase;
        EXPECT_TRUE(m.hasta([&] { return !r; }, 180)) << clase << " was never finished";
        EXPECT_EQ(finish(clase), clase == std::string("orco") ? 2 : 1) << clase;
    }
    EXPECT_EQ(e().vidas, 10);
}

TEST_F(Ataque, AnAttackerAtTheEndOfItsLaneEscapesOnce) {
    atacante& a = en_camino("lobo");
    NodeRef<atacante> r(&a);
    ASSERT_TRUE(m.hasta([&] { return !r; }, 5000));
    EXPECT_EQ(e().vidas, 9);
    EXPECT_EQ(e().monedas, 420);
    EXPECT_EQ(m.cuenta("escape lobo"), 1);
    EXPECT_EQ(finish("lobo"), 0);
}

TEST_F(Ataque, FlyersPassOverEverythingAndNeverHurt) {
    for (const char* clase : {"murcielago", "pajarraco", "libelula"}) {
        atacante& a = en_camino(clase);
        EXPECT_TRUE(a.in_group("voladores"));
        defensor_prueba& d = m.defensor(a.position());
        NodeRef<atacante> r(&a);
        ASSERT_TRUE(m.hasta([&] {
            if (r) d.set_position(r->position());  // a defender in its way all along
            return !r;
        }, 5000));
        EXPECT_TRUE(d.golpes.empty()) << clase;
        m.despeja();
    }
    EXPECT_EQ(e().vidas, 7);
}

TEST_F(Ataque, ADyingFlyerIsFinishedByTheNextBlowOnceItsBodyHasFaded) {
    atacante& a = en_camino("murcielago");
    a.quita_vida(200);
    ASSERT_TRUE(a.morreuou());
    a.find("cuerpo")->set_opacity(0.3);
    NodeRef<atacante> r(&a);
    a.quita_vida(1);
    m.frames(1);
    EXPECT_FALSE(r);
    EXPECT_EQ(finish("murcielago"), 1);
}

TEST_F(Ataque, TheImpAndTheWolfPassFightersByAndTheImpNeverStrikes) {
    for (const char* clase : {"duende", "lobo"}) {
        atacante& a = en_camino(clase);
        defensor_prueba& ocupado = m.defensor(a.position());
        ocupado.pelear = true;
        m.frames(1);
        EXPECT_TRUE(a.caminante.move) << clase << " passes a defender already fighting";
        ocupado.set_position({-900, -900});
        m.frames(1);
        defensor_prueba& libre = m.defensor(a.position());
        m.frames(1);
        EXPECT_FALSE(a.caminante.move) << clase << " stops for a free one";
        EXPECT_EQ(a.pegandole_a.get(), &libre);
        m.frames(240);
        if (std::string(clase) == "duende") {
            EXPECT_TRUE(libre.golpes.empty());
            EXPECT_EQ(animacion(a), "andar");
            EXPECT_TRUE(barra(a));
        } else {
            EXPECT_FALSE(libre.golpes.empty());
        }
        m.despeja();
    }
}

TEST_F(Ataque, WithoutATimerTheDwarfWalksPastADefenderLeftInside) {
    atacante& a = en_camino("enano");
    defensor_prueba& d1 = m.defensor(a.position());
    m.frames(1);
    defensor_prueba& d2 = m.defensor(a.position());
    m.frames(1);
    d1.set_position({-900, -900});
    m.frames(1);
    EXPECT_TRUE(a.caminante.move);
    for (int i = 0; i < 300; ++i) {
        d2.set_position(a.position());
        m.frames(1);
    }
    EXPECT_TRUE(a.caminante.move) << "nothing takes the second one up again";
}

TEST_F(Ataque, TheSorcererCastsAtItsFirstTargetAndIgnoresNewcomersWhileItLives) {
    auto& h = dynamic_cast<atalaya::hechicero&>(en_camino("hechicero"));
    defensor_prueba& d1 = m.defensor(h.position());
    m.frames(1);
    EXPECT_EQ(h.pegandole_a.get(), &d1);
    EXPECT_TRUE(barra(h));
    EXPECT_EQ(animacion(h), "tirar");
    defensor_prueba& d2 = m.defensor(h.position() + Vec2{-10, 0});
    m.frames(1);
    EXPECT_EQ(h.pegandole_a.get(), &d1) << "a live target keeps it";
    d1.muerto = true;
    d2.set_position({-900, -900});
    m.frames(1);
    d2.set_position(h.position() + Vec2{-10, 0});
    m.frames(1);
    EXPECT_EQ(h.pegandole_a.get(), &d2) << "a dying target gives way";

    // Each cast sounds; only a live target gets a ball, which starts at (50, -300) in its frame.
    m.sonidos.clear();
    h.altirar();
    ASSERT_EQ(h.find_as<atalaya::bolamagia_h>("bolamagia_h") != nullptr, true);
    EXPECT_EQ(h.find("bolamagia_h")->position(), (Vec2{50, -300}));
    d2.muerto = true;
    h.altirar();
    EXPECT_EQ(m.sonidos["tirar_bola"], 2);
    int bolas = 0;
    for (const auto& c : h.children()) bolas += dynamic_cast<atalaya::bolamagia_h*>(c.get()) != nullptr;
    EXPECT_EQ(bolas, 1);
    NodeRef<engine::Node> bola(h.find("bolamagia_h"));
    h.muereya();
    m.frames(1);
    EXPECT_FALSE(bola) << "its balls go with it";
}

TEST(Spawner, KindsWalkTheLaneAskedForOrTheirOwn) {
    Mundo m;
    m.escena("principal");
    m.sin_oleadas();
    const struct {
        const char* clase;
        int pedido, carril;
    } casos[] = {{"orco", 4, 4}, {"goblin", 3, 1}, {"avestruz", 1, 3}, {"raso2", 2, 2}, {"hechicero", 4, 1}, {"murcielago", 3, 3}};
    for (const auto& c : casos) {
        m.trace.clear();
        atacante& a = m.atacante(c.clase, c.pedido);
        EXPECT_EQ(m.cuenta("spawn " + std::string(c.clase) + " " + std::to_string(c.carril)), 1) << c.clase;
        EXPECT_EQ(a.caminante.path.back(), atalaya::caminito(c.carril).back()) << c.clase;
    }
    // One spawn operation per kind, by the names the timetable's readers know.
    const struct {
        const char* operacion;
        const char* clase;
        int carril;  // asked for lane 2
    } operaciones[] = {{"sacaraso1", "raso1", 2},           {"sacaraso2", "raso2", 2},      {"sacapirata2", "pirata2", 2},
                       {"sacapirata1", "pirata1", 2},       {"sacamurcielago", "murcielago", 2}, {"sacapajarraco", "pajarraco", 2},
                       {"sacalibelula", "libelula", 2},     {"sacalobo", "lobo", 2},        {"sacaorco", "orco", 2},
                       {"sacaminotauro", "minotauro", 2},   {"sacavestruz", "avestruz", 3}, {"sacagoblin", "goblin", 1},
                       {"sacaduende", "duende", 1},         {"sacaesqueleto", "esqueleto", 1}, {"sacaenano", "enano", 1},
                       {"sacaogro", "ogro", 1},             {"sacarinoceronte", "rinoceronte", 1}, {"sacademonio", "demonio", 1},
                       {"sacahechicero", "hechicero", 1}};
    EXPECT_EQ(atalaya::escenario::operaciones_saca().size(), std::size(operaciones));
    for (const auto& o : operaciones) {
        m.trace.clear();
        EXPECT_TRUE(m.esc().saca_por(o.operacion, 2)) << o.operacion;
        EXPECT_EQ(m.cuenta("spawn " + std::string(o.clase) + " " + std::to_string(o.carril)), 1) << o.operacion;
    }
    EXPECT_FALSE(m.esc().saca_por("sacanadie", 1));
    // Two on the same lane in one frame walk exactly on top of one another.
    atacante& r1 = m.atacante("rinoceronte", 1);
    atacante& r2 = m.atacante("rinoceronte", 2);
    m.frames(100);
    EXPECT_EQ(r1.position(), r2.position());
}

TEST_F(Ataque, TheSorcerersBallsFlyAtItsTargetAndHurtIt) {
    atacante& h = en_camino("hechicero");
    // A defender well inside its casting range, ahead of it on the road.
    defensor_prueba& d = m.defensor(h.position() + Vec2{-120, -100});
    ASSERT_TRUE(m.hasta([&] { return d.golpes.size() >= 2; }, 400)) << "two casts land within a few seconds";
    EXPECT_EQ(d.golpes, (std::vector<int>{15, 15}));
    EXPECT_GE(m.sonidos["tirar_bola"], 2);
    EXPECT_EQ(m.sonidos["pilla_bola"], 2);
    EXPECT_FALSE(h.caminante.move);
}

// An attacker that escapes is never finished, and one that is finished never escapes, even
// when both fall in the same fixed step: it costs one life or pays its bounty once.
TEST_F(Ataque, EscapingAndFinishingInTheSameStepCountOnce) {
    enum class Como { Morir, Golpe, Acabado };
    const struct {
        const char* clase;
        Como como;
        bool escapa;  // the walk comes first in a step; a blow or a finish before the step wins
    } casos[] = {
        {"raso1", Como::Morir, true},        // "morir" finishes it in the step it arrives
        {"murcielago", Como::Morir, true},
        {"libelula", Como::Golpe, true},     // a blow on its faded body in the arrival step
        {"raso1", Como::Acabado, false},     // finished before the step in which it would arrive
        {"pajarraco", Como::Acabado, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clase);
        // Steps from the killing blow to the end of "morir", on one far from the exit.
        atacante& prueba = en_camino(c.clase);
        prueba.quita_vida(500);
        int d = 0;
        NodeRef<atacante> rp(&prueba);
        while (rp && d < 600) {
            m.frames(1);
            ++d;
        }
        m.despeja();
        m.trace.clear();
        const int vidas = e().vidas, monedas = e().monedas;

        // The same kind, arriving exactly `pasos` steps from now.
        atacante& a = en_camino(c.clase);
        const int pasos = c.como == Como::Morir ? d : 1;
        const Vec2 salida = atalaya::caminito(1).front();
        a.caminante.path = {salida, salida + Vec2{a.SPEED * (pasos - 0.5) / 60.0, 0}};
        if (c.como == Como::Morir) a.quita_vida(500);
        if (c.como == Como::Acabado) a.muereya();
        if (c.como == Como::Golpe) {
            a.quita_vida(500);
            a.find("cuerpo")->set_opacity(0.2);
            auto t = std::make_unique<engine::Timer>("golpe");  // timers run after the walk in a step
            t->wait_time = 1.0 / 60.0;
            t->one_shot = true;
            t->on_timeout.push_back([this, r = NodeRef<atacante>(&a)] { e()._quitar_puntos(r.get(), 10); });
            e().add(std::move(t))->start();
        }
        NodeRef<atacante> r(&a);
        const int pasta = a.pasta();
        m.frames(pasos + 1);
        EXPECT_FALSE(r);
        EXPECT_EQ(m.cuenta("escape " + std::string(c.clase)), c.escapa ? 1 : 0);
        EXPECT_EQ(m.cuenta("finish " + std::string(c.clase) + " " + std::to_string(pasta)), c.escapa ? 0 : 1);
        EXPECT_EQ(e().vidas, vidas - (c.escapa ? 1 : 0));
        EXPECT_EQ(e().monedas, monedas + (c.escapa ? 2 * pasta : pasta));
    }
}
