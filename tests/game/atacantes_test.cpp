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

TEST_F(Ataque, BlowsGoThroughTheArmourOfEveryKind) {
    for (const char* clase : atalaya::kClasesAtacantes) {
        atacante& a = m.atacante(clase);
        const int ar = a.armadura;
        a.quita_vida(ar > 0 ? ar - 1 : 0);  // below the armour: 1 (a blow of 0 against 0 takes nothing)
        EXPECT_EQ(a.vida, ar > 0 ? 99 : 100) << clase;
        a.quita_vida(ar);  // equal: nothing
        EXPECT_EQ(a.vida, ar > 0 ? 99 : 100) << clase;
        a.quita_vida(ar + 10);  // above: the difference
        EXPECT_EQ(a.vida, ar > 0 ? 89 : 90) << clase;
        EXPECT_TRUE(barra(a)) << clase << ": a blow shows the bar";
        EXPECT_FALSE(a.morreuou());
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
    for (const char* clase : atalaya::kClasesAtacantes) {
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
