// SPDX-License-Identifier: GPL-3.0-or-later
// The defenders, recruited through a real hut or put on the field from their real templates,
// and driven frame by frame against still test walkers and real attackers.

#include <gtest/gtest.h>

#include <cmath>

#include "game/buildings/casucha.hpp"
#include "game/defenders/monje.hpp"
#include "game/defenders/troglodita.hpp"
#include "game/projectiles/proyectil.hpp"
#include "support/mundo.hpp"

using atalaya::defensor;
using engine::Node;
using engine::NodeRef;
using engine::Vec2;
using prueba::caminante_prueba;
using prueba::Mundo;
using prueba::animacion;
using prueba::pulsa;

namespace {

constexpr Vec2 kAqui{900, 300};    // an open spot of the map, away from slots and lanes
constexpr Vec2 kPuesto{450, 750};  // a post inside the deployment area of a hut on espacio1

bool barra(const Node& n) { return n.find("fondobarra")->visible(); }
double giro(const Node& n) { return n.find("tronco")->scale().x; }

// The newest projectile that a shooter has in flight, or nullptr.
atalaya::proyectil* ultimo_tiro(const Node& tirador) {
    atalaya::proyectil* p = nullptr;
    for (const auto& c : tirador.children()) {
        if (auto* q = dynamic_cast<atalaya::proyectil*>(c.get()); q && (!p || q->serial() > p->serial())) p = q;
    }
    return p;
}

struct Defensa : ::testing::Test {
    Mundo m;
    void SetUp() override {
        m.escena("principal");
        m.sin_oleadas();
    }
    atalaya::escenario& e() { return m.esc(); }
    // A hut on espacio1: it stands at (300, 650), its door at (300, 690).
    atalaya::casucha& casucha() {
        e().monedas = 300;
        auto* c = dynamic_cast<atalaya::casucha*>(m.construye("espacio1", "comprar_casucha"));
        if (!c) throw std::runtime_error("no hut was built");
        m.frames(1);
        return *c;
    }
    // Pays button `boton` of hut `c` and clicks `donde`: the recruit that comes out.
    defensor& recluta(atalaya::casucha& c, int boton, Vec2 donde = kPuesto) {
        e().monedas += 100;
        pulsa(c, "casucha_boton");
        pulsa(c, "botonera/boton" + std::to_string(boton));
        const std::size_t antes = e().fulanos()->children().size();
        m.clic(donde);
        const auto& hijos = e().fulanos()->children();
        if (hijos.size() != antes + 1) throw std::runtime_error("the click brought out no recruit");
        return dynamic_cast<defensor&>(*hijos.back());
    }
    void golpe(Node& victima, int puntos) { e()._quitar_puntos(&victima, puntos); }
};

}  // namespace

// The roster, as expected values: a wrong constant in a kind fails here.
struct Fila {
    const char* clase;
    int boton, precio;  // the hut's button that recruits it, and what it charges
    int speed, armadura;
    double regenera;    // per fixed step, while not fighting
    int quitavida;      // one blow at the striking frame ("alpegar")
    const char* sonido; // its blow or shot sound; nullptr for none
    const char* proyectil;
};
constexpr Fila kRoster[] = {
    {"plebello1", 1, 15, 90, 0, 0.05, 15, "espadas1", nullptr},
    {"arquero", 2, 25, 90, 5, 0.05, 5, "tirar_flecha", "flecha"},
    {"caballero2", 3, 25, 75, 8, 0.05, 23, "espadas2", nullptr},
    {"caballero1", 4, 45, 65, 12, 0.05, 30, "espadas2", nullptr},
    {"mago", 5, 30, 70, 2, 0.05, 7, "tirar_bola", "bolamagia"},
    {"monje", 6, 30, 60, 7, 0.1, 2, nullptr, nullptr},
    {"troglodita", 7, 35, 100, 5, 0.05, 17, nullptr, "macheta"},
    {"saharaui", 8, 30, 120, 5, 0.08, 20, "espada_saharaui", nullptr},
};

TEST_F(Defensa, EveryKindIsRecruitedWalksAndTakesBlowsByItsRowOfTheRoster) {
    atalaya::casucha& c = casucha();
    const Vec2 puerta = c.position() + Vec2{0, 40};
    for (const Fila& k : kRoster) {
        SCOPED_TRACE(k.clase);
        const std::string boton = std::to_string(k.boton);
        EXPECT_EQ(c.find_as<engine::Label>("precios/precio" + boton)->text(), std::to_string(k.precio));
        const int monedas = e().monedas + 100;
        defensor& d = recluta(c, k.boton);
        EXPECT_EQ(e().monedas, monedas - k.precio);
        EXPECT_EQ(d.clase(), k.clase);
        EXPECT_TRUE(d.in_group("buenos"));
        EXPECT_EQ(d.posicion, kPuesto);

        // The first steps, from the hut's door straight towards the post.
        for (int paso = 1; paso <= 2; ++paso) {
            EXPECT_NEAR(d.position().distance_to(puerta), paso * k.speed / 60.0, 1e-9);
            EXPECT_NEAR(d.position().distance_to(puerta) + d.position().distance_to(kPuesto), puerta.distance_to(kPuesto), 1e-9);
            m.frames(1);
        }

        // The armour: below it 1, equal to it nothing, above it the difference.
        double vida = 100;
        if (k.armadura > 0) {
            golpe(d, k.armadura - 1);
            EXPECT_EQ(d.vida, vida -= 1);
        }
        golpe(d, k.armadura);
        EXPECT_EQ(d.vida, vida);
        golpe(d, 30);
        EXPECT_EQ(d.vida, vida -= 30 - k.armadura);
        EXPECT_DOUBLE_EQ(d.find("fondobarra/barra")->scale().x, vida / 100);
        EXPECT_TRUE(barra(d));

        // Regeneration while it walks.
        m.frames(1);
        EXPECT_NEAR(d.vida, vida + k.regenera, 1e-12);
        m.frames(59);
        EXPECT_NEAR(d.vida, vida + 60 * k.regenera, 1e-9);

        d.retirar();
        m.frames(1);
    }
    EXPECT_EQ(c.cuantosvan, 0);
}

TEST_F(Defensa, EachKindStrikesShootsOrHealsWithItsOwnDamageSoundAndProjectile) {
    for (const Fila& k : kRoster) {
        SCOPED_TRACE(k.clase);
        m.despeja();
        m.sonidos.clear();
        defensor& d = m.pon(k.clase, kAqui);
        caminante_prueba& w = m.quieto(kAqui + Vec2{-20, 0});  // on its left
        if (!k.proyectil && k.sonido) {
            // Melee: the blow at the striking frame of "pegar", with its sound.
            ASSERT_TRUE(m.hasta([&] { return !w.golpes.empty(); }, 200));
            EXPECT_EQ(w.golpes, std::vector<int>{k.quitavida});
            EXPECT_EQ(m.sonidos[k.sonido], 1);
            continue;
        }
        if (k.proyectil) {
            // A shot at the release moment of "tirar": its sound and its projectile, attached to it.
            ASSERT_TRUE(m.hasta([&] { return ultimo_tiro(d) != nullptr; }, 200));
            atalaya::proyectil& p = *ultimo_tiro(d);
            EXPECT_EQ(p.name(), k.proyectil);
            EXPECT_EQ(p.target.get(), &w);
            if (k.sonido) {
                EXPECT_EQ(m.sonidos[k.sonido], 1);
                EXPECT_EQ(m.sonidos.size(), 1u);
            } else {
                EXPECT_TRUE(m.sonidos.empty()) << "thrown without a sound";
            }
            if (k.clase == std::string("mago")) {
                EXPECT_EQ(p.position(), (Vec2{50, -300}));
            }
            if (k.clase == std::string("troglodita")) {
                EXPECT_EQ(p.paonde, 1) << "thrown to the left";
                EXPECT_EQ(d.find("sombre")->position(), (Vec2{220, 180}));
                // Now on its right: side 0, and "sombre" stays where the left throw put it.
                w.set_position(kAqui + Vec2{20, 0});
                const auto antes = p.serial();
                ASSERT_TRUE(m.hasta([&] { return ultimo_tiro(d) && ultimo_tiro(d)->serial() > antes; }, 200));
                EXPECT_EQ(ultimo_tiro(d)->paonde, 0);
                EXPECT_EQ(d.find("sombre")->position(), (Vec2{220, 180}));
            }
        } else {
            m.frames(1);
            EXPECT_EQ(animacion(d), "curar");
        }
        if (k.proyectil) {
            // A release moment with its target dying fires nothing.
            const auto tiros = ultimo_tiro(d)->serial();
            const auto sonidos = m.sonidos;
            w.muerto = true;
            d.invoke("altirar");
            EXPECT_EQ(ultimo_tiro(d)->serial(), tiros);
            EXPECT_EQ(m.sonidos, sonidos);
            w.muerto = false;
        }
        // The direct blow that no logic calls: the kind's damage, silent.
        const auto sonidos = m.sonidos;
        ASSERT_EQ(d.pegandole_a.get(), &w);
        d.invoke("alpegar");
        ASSERT_FALSE(w.golpes.empty());
        EXPECT_EQ(w.golpes.back(), k.quitavida);
        EXPECT_EQ(m.sonidos, sonidos);
        // What it has in flight goes with it.
        if (k.proyectil) {
            NodeRef<Node> tiro(ultimo_tiro(d));
            d.retirar();
            m.frames(1);
            EXPECT_FALSE(tiro);
        }
    }
}

// How the kinds differ in the rules, as expected outcomes of the same scenes.
enum class Quien { Nadie, W1, W2, Wd, F };
struct Regla {
    const char* clase;
    const char* ataque;      // the animation an engagement starts
    bool pelear;             // sets `pelear` when it engages, and so stops regenerating
    bool barra;              // shows its bar when it engages on contact
    bool corre;              // runs at its target
    bool suelta;             // the target check drops a dying target
    bool libre;              // ...and releases it (`move` true, `pelear` false)
    Quien tras_salida;       // target once the lost target's body leaves, live W2 and dying Wd inside
    Quien tras_golpe;        // then, once hit
    bool volador;            // takes a flyer entering its contact area (the troglodyte: its machete area)
    Quien volador_golpe;     // target once hit with only that flyer inside
    Quien volador_luego;     // target, two re-examinations after losing a target, a flyer inside
    double giro[3];          // "tronco" when engaged on its left, after a shot there, after one on its right
    int suena;               // sounds of a blow struck with no target
    bool temporizador;       // a dying one goes at the next two-second tick
    int postmortem;          // fixed steps from a blow taken while dying to its removal
};
constexpr Regla kReglas[] = {
    {"plebello1", "pegar", true, false, true, true, true, Quien::Nadie, Quien::Wd, false, Quien::F, Quien::Nadie, {1, 1, 1}, 0, true, 60},
    {"saharaui", "pegar", true, false, true, true, true, Quien::Nadie, Quien::Wd, false, Quien::F, Quien::Nadie, {1, 1, 1}, 0, true, 60},
    {"caballero2", "pegar", true, true, true, true, true, Quien::Nadie, Quien::Wd, false, Quien::F, Quien::Nadie, {1, 1, 1}, 0, true, 120},
    {"caballero1", "pegar", true, true, true, true, true, Quien::Nadie, Quien::Nadie, false, Quien::Nadie, Quien::Nadie, {1, 1, 1}, 1, true, 60},
    {"arquero", "tirar", true, false, false, true, false, Quien::W2, Quien::W2, true, Quien::F, Quien::Nadie, {-1, -1, 1}, 0, true, 60},
    {"mago", "tirar", true, false, false, true, false, Quien::W2, Quien::W2, true, Quien::F, Quien::F, {-1, -1, -1}, 0, true, 60},
    {"troglodita", "tirar", true, false, false, true, false, Quien::Nadie, Quien::W2, true, Quien::F, Quien::F, {1, -1, 1}, 0, true, 60},
    // The monk takes every attacker that comes in, so the flyer is its target from the start.
    {"monje", "curar", false, false, false, false, false, Quien::W2, Quien::W2, true, Quien::F, Quien::F, {1, 1, 1}, 0, false, 60},
};

namespace {

struct Reglas : Defensa {
    const caminante_prueba *w1 = nullptr, *w2 = nullptr, *wd = nullptr, *f = nullptr;
    Quien quien(const defensor& d) const {
        const Node* t = d.pegandole_a.get();
        if (!t) return Quien::Nadie;
        if (t == w1) return Quien::W1;
        if (t == w2) return Quien::W2;
        if (t == wd) return Quien::Wd;
        return t == f ? Quien::F : Quien::Nadie;
    }
    defensor& nuevo(const char* clase) {
        m.despeja();
        m.sonidos.clear();
        w1 = w2 = wd = f = nullptr;
        return m.pon(clase, kAqui);
    }
};

}  // namespace

TEST_F(Reglas, EngagingOnContact) {
    for (const Regla& k : kReglas) {
        SCOPED_TRACE(k.clase);
        defensor& d = nuevo(k.clase);
        const Vec2 escala = d.scale();
        if (k.clase == std::string("arquero")) {
            EXPECT_EQ(escala, (Vec2{0.3, 0.3}));
        }
        m.frames(1);
        caminante_prueba& w = m.quieto(kAqui + Vec2{-30, 0});
        m.frames(1);
        EXPECT_EQ(d.pegandole_a.get(), &w);
        EXPECT_EQ(animacion(d), k.ataque);
        EXPECT_EQ(d.pelear, k.pelear);
        EXPECT_EQ(barra(d), k.barra);
        EXPECT_FALSE(d.caminante.move);
        EXPECT_EQ(giro(d), k.giro[0]);
        d.vida = 50;
        m.frames(1);
        EXPECT_EQ(d.vida > 50, !k.pelear) << "regenerates only while not fighting";
        EXPECT_EQ(d.position() != kAqui, k.corre);
        if (std::string(k.ataque) != "tirar") {
            m.frames(150);
            EXPECT_EQ(giro(d), 1.0) << "never turns";
            continue;
        }
        ASSERT_TRUE(m.hasta([&] { return ultimo_tiro(d) != nullptr; }, 200));
        EXPECT_EQ(giro(d), k.giro[1]);
        w.set_position(kAqui + Vec2{30, 0});
        const auto antes = ultimo_tiro(d)->serial();
        ASSERT_TRUE(m.hasta([&] { return ultimo_tiro(d) && ultimo_tiro(d)->serial() > antes; }, 200));
        EXPECT_EQ(giro(d), k.giro[2]);
        EXPECT_EQ(d.scale(), escala) << "only its trunk turns, never the whole of it";
    }
}

TEST_F(Reglas, LosingATarget) {
    for (const Regla& k : kReglas) {
        SCOPED_TRACE(k.clase);
        // Its only attacker begins dying.
        defensor& d = nuevo(k.clase);
        caminante_prueba& w = m.quieto(kAqui);
        m.frames(1);
        ASSERT_EQ(d.pegandole_a.get(), &w);
        w.muerto = true;
        m.frames(1);
        EXPECT_EQ(d.pegandole_a.get() == nullptr, k.suelta);
        EXPECT_EQ(d.caminante.move, k.libre);
        EXPECT_EQ(d.pelear, k.pelear && !k.libre);

        // Busy with W1 when W2 and then the dying Wd come in; W1 dies and is cleared away.
        defensor& d2 = nuevo(k.clase);
        caminante_prueba& a = m.quieto(kAqui);
        w1 = &a;
        m.frames(1);
        w2 = &m.quieto(kAqui);
        m.frames(1);
        caminante_prueba& muriendo = m.quieto(kAqui);
        muriendo.muerto = true;
        wd = &muriendo;
        m.frames(1);
        a.muerto = true;
        m.frames(1);
        a.queue_free();
        m.frames(1);
        EXPECT_EQ(quien(d2), k.tras_salida) << "rescan on leave";
        golpe(d2, 1);
        EXPECT_EQ(quien(d2), k.tras_golpe) << "retaliation";
    }
}

TEST_F(Reglas, FlyingAttackers) {
    for (const Regla& k : kReglas) {
        SCOPED_TRACE(k.clase);
        defensor& d = nuevo(k.clase);
        f = &m.quieto(kAqui, true);
        m.frames(1);
        EXPECT_EQ(d.pegandole_a.get() == f, k.volador);
        golpe(d, 1);
        EXPECT_EQ(quien(d), k.volador_golpe);

        // A flyer that came in while it was busy, found by the re-examinations.
        defensor& d2 = nuevo(k.clase);
        caminante_prueba& a = m.quieto(kAqui);
        m.frames(1);
        f = &m.quieto(kAqui, true);
        m.frames(1);
        a.muerto = true;
        m.frames(250);  // two ticks
        EXPECT_EQ(quien(d2), k.volador_luego);
    }
}

TEST_F(Reglas, BlowsWithoutTargetDyingAndRemoval) {
    for (const Regla& k : kReglas) {
        SCOPED_TRACE(k.clase);
        defensor& d = nuevo(k.clase);
        m.frames(1);
        d.invoke("alpegar");
        int sonidos = 0;
        for (const auto& [s, n] : m.sonidos) sonidos += n;
        EXPECT_EQ(sonidos, k.suena);

        // Dying, with no blow after: the next tick of the two-second timer removes it.
        golpe(d, 500);
        ASSERT_TRUE(d.morreuou());
        EXPECT_EQ(animacion(d), "morir");
        EXPECT_FALSE(barra(d));
        d.find_as<engine::AnimationPlayer>("animaciones")->stop();  // only the timers finish it here
        NodeRef<Node> r(&d);
        m.frames(k.temporizador ? 119 : 300);
        EXPECT_EQ(!r, k.temporizador);

        // A blow taken while dying removes it after the kind's post-death wait.
        defensor& d2 = nuevo(k.clase);
        if (auto* t = d2.find_as<engine::Timer>("reexamen")) t->stop();  // the tick out of the way
        golpe(d2, 500);
        d2.find_as<engine::AnimationPlayer>("animaciones")->stop();
        const double vida = d2.vida;
        m.frames(5);
        m.trace.clear();
        golpe(d2, 1);
        EXPECT_EQ(d2.vida, vida) << "no damage while dying";
        m.frames(10);
        golpe(d2, 1);  // one more timer, which comes later
        NodeRef<Node> r2(&d2);
        m.frames(k.postmortem - 11);
        EXPECT_TRUE(r2);
        m.frames(1);
        EXPECT_FALSE(r2);
        m.frames(30);
        EXPECT_EQ(m.cuenta("fall " + std::string(k.clase)), 1);
    }
}

TEST_F(Defensa, TheTroglodyteStopsThrowingAtATargetThatLeavesEitherOfItsAreas) {
    auto& t = m.pon<atalaya::troglodita>("troglodita", kAqui);
    caminante_prueba& w = m.quieto(kAqui + Vec2{-20, 0});
    m.frames(1);
    ASSERT_EQ(t.pegandole_a.get(), &w);
    EXPECT_EQ(animacion(t), "tirar");
    w.set_position(kAqui + Vec2{-150, 0});  // out of its contact area, still in its machete area
    m.frames(1);
    EXPECT_EQ(animacion(t), "parar");
    EXPECT_FALSE(t.pelear);
    EXPECT_EQ(t.pegandole_a.get(), &w);
    m.frames(200);
    EXPECT_EQ(ultimo_tiro(t), nullptr) << "nothing thrown at it any more";
    EXPECT_EQ(animacion(t), "parar");
    // An attacker coming into the machete area is taken.
    caminante_prueba& w2 = m.quieto(kAqui + Vec2{200, 0});
    m.frames(1);
    EXPECT_EQ(t.pegandole_a.get(), &w2);
    EXPECT_EQ(animacion(t), "tirar");
}

// --- the melee approach run ---

TEST_F(Defensa, AMeleeDefenderRunsByFullStepsAtAPointFiftyPixelsLeftOfItsTarget) {
    defensor& d = m.pon("plebello1", kAqui);
    caminante_prueba& w = m.quieto(kAqui + Vec2{0, 10});
    const Vec2 aim = w.position() - Vec2{50, 0};
    m.frames(1);
    ASSERT_TRUE(d.alsitio);
    Vec2 antes = d.position();
    for (int i = 0; i < 100; ++i) {
        m.frames(1);
        EXPECT_NEAR(d.position().distance_to(antes), 1.5, 1e-9) << "step " << i;
        antes = d.position();
    }
    EXPECT_LE(d.position().distance_to(aim), 1.5) << "it passes its aim and comes back";
    EXPECT_TRUE(d.alsitio);
    EXPECT_EQ(animacion(d), "pegar");
}

TEST_F(Defensa, AMeleeRunEndsAtTheAimsExactXOrWhenTheAimIsBeyond400Pixels) {
    const struct {
        const char* caso;
        Vec2 objetivo;  // where the target goes, from the defender
    } casos[] = {{"exact x", {50, 30}}, {"beyond 400", {452, 0}}, {"just within 400", {449, 0}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        m.despeja();
        defensor& d = m.pon("plebello1", kAqui);
        caminante_prueba& w = m.quieto(kAqui);
        m.frames(3);
        ASSERT_TRUE(d.alsitio);
        const Vec2 p = d.position();
        w.set_position(p + c.objetivo);
        const Vec2 aim = w.position() - Vec2{50, 0};
        m.frames(1);
        // The last step of the run is still made, towards the aim.
        EXPECT_NEAR(d.position().distance_to(p), 1.5, 1e-9);
        EXPECT_NEAR(d.position().distance_to(aim), p.distance_to(aim) - 1.5, 1e-9);
        const bool sigue = c.caso == std::string("just within 400");
        EXPECT_EQ(d.alsitio, sigue);
        const Vec2 q = d.position();
        m.frames(30);
        EXPECT_EQ(d.position() == q, !sigue);
        if (!sigue) {
            EXPECT_EQ(animacion(d), "parar");
        }
    }
}

TEST_F(Defensa, AMeleeDefenderThatLostItsTargetRunsBackToItsPostUnlessItIsOver400PixelsAway) {
    for (const double lejos : {250.0, 450.0}) {
        SCOPED_TRACE(lejos);
        m.despeja();
        defensor& d = m.pon("plebello1", kAqui);
        caminante_prueba& w = m.quieto(kAqui);
        m.frames(1);
        // It chases its target away from its post.
        ASSERT_TRUE(m.hasta([&] {
            w.set_position(d.position() + Vec2{120, 0});
            return d.position().x >= kAqui.x + lejos;
        }, 400));
        EXPECT_FALSE(d.pelear) << "released: the target is out of reach";
        w.queue_free();
        m.frames(2);
        const Vec2 q = d.position();
        m.frames(400);
        if (lejos > 400) {
            EXPECT_EQ(d.position(), q) << "stays where it is";
            EXPECT_FALSE(d.alsitio);
        } else {
            EXPECT_LE(d.position().distance_to(kAqui), 1.5) << "back at its post";
        }
        EXPECT_TRUE(d.caminante.path.empty());
    }
}

TEST_F(Defensa, AnEngagementOnTheWayEndsAMeleeWalkForGoodAndOnlyPausesTheOthers) {
    atalaya::casucha& c = casucha();
    const struct {
        int boton;
        bool deja;  // gives its walk up
        int speed;
    } casos[] = {{1, true, 90}, {8, true, 120}, {2, false, 90}, {5, false, 70}, {6, false, 60}, {7, false, 100}};
    for (const auto& k : casos) {
        defensor& d = recluta(c, k.boton);
        SCOPED_TRACE(std::string(d.clase()));
        m.frames(20);
        caminante_prueba& w = m.quieto(d.position());
        m.frames(1);
        ASSERT_EQ(d.pegandole_a.get(), &w);
        EXPECT_EQ(d.caminante.path.empty(), k.deja);
        w.muerto = true;
        m.frames(1);
        w.queue_free();
        if (k.deja) {
            m.frames(400);
            EXPECT_TRUE(d.caminante.path.empty());
            EXPECT_LE(d.position().distance_to(kPuesto), k.speed / 60.0) << "back by its run, straight at the post";
        } else {
            ASSERT_TRUE(m.hasta([&] { return d.position() == kPuesto; }, 600)) << "finishes its walk";
            EXPECT_TRUE(d.caminante.path.empty());
            m.frames(1);
            EXPECT_EQ(animacion(d), "parar");
        }
        d.retirar();
        m.frames(1);
    }
}

TEST_F(Defensa, AWalkLongerThanTwoSecondsPlaysPararAtTheFirstReexaminationAndGoesOn) {
    atalaya::casucha& c = casucha();
    defensor& d = recluta(c, 4);  // the heavier knight, 65 px/s over the 161 px to its post
    m.frames(118);
    EXPECT_EQ(animacion(d), "andar");
    m.frames(1);  // its 120th step
    EXPECT_EQ(animacion(d), "parar");
    const Vec2 p = d.position();
    m.frames(1);
    EXPECT_NEAR(d.position().distance_to(p), 65 / 60.0, 1e-9);
    ASSERT_TRUE(m.hasta([&] { return d.position() == kPuesto; }, 100));
}

// --- health ---

TEST_F(Defensa, AHealThatWouldReach100IsRefusedWhole) {
    defensor& d = m.pon("plebello1", kAqui);
    const struct {
        double vida, cura, queda;
    } casos[] = {{86, 14, 86}, {85.5, 14, 99.5}, {50, 14, 64}, {99.5, 0.5, 99.5}};
    for (const auto& c : casos) {
        d.vida = c.vida;
        e().curara(&d, c.cura);
        EXPECT_EQ(d.vida, c.queda) << c.vida << " + " << c.cura;
        if (c.queda != c.vida) {
            EXPECT_DOUBLE_EQ(d.find("fondobarra/barra")->scale().x, c.queda / 100);
        }
    }
}

TEST_F(Defensa, RegenerationHidesTheBarAbove98OnlyWhileItMayWalk) {
    defensor& d = m.pon("plebello1", kAqui);
    m.frames(1);
    golpe(d, 4);
    ASSERT_TRUE(barra(d));
    for (int i = 0; i < 100 && d.vida < 100; ++i) {
        m.frames(1);
        EXPECT_EQ(barra(d), d.vida <= 98) << d.vida;
    }
    EXPECT_GE(d.vida, 100);

    // Healing while it stands still (`move` false): the bar stays.
    defensor& monje = m.pon("monje", kAqui + Vec2{0, 300});
    m.quieto(monje.position());
    m.frames(1);
    ASSERT_FALSE(monje.caminante.move);
    golpe(monje, 9);
    m.frames(60);
    EXPECT_GT(monje.vida, 98);
    EXPECT_TRUE(barra(monje));
}

TEST_F(Defensa, ADefenderLeavesItsHutsCountExactlyOnce) {
    atalaya::casucha& c = casucha();
    const struct {
        const char* caso;
        int esperar;  // frames from the recruit's start to the killing blow
    } casos[] = {{"two blows in one frame", 10}, {"a blow as its tick comes", 60}, {"retirar and muereya", 0}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        defensor& d = recluta(c, 1);
        ASSERT_EQ(c.cuantosvan, 1);
        m.trace.clear();
        NodeRef<Node> r(&d);
        if (k.esperar == 0) {
            d.retirar();
            d.muereya();
            d.retirar();
        } else {
            m.frames(k.esperar - 1);  // the click's frame was the first
            golpe(d, 500);
            golpe(d, 1);
            if (k.esperar == 10) golpe(d, 1);
        }
        m.frames(130);
        EXPECT_FALSE(r);
        EXPECT_EQ(c.cuantosvan, 0);
        EXPECT_EQ(m.cuenta("fall plebello1"), 1);
    }
}

// --- the monk ---

TEST_F(Defensa, TheMonkSharesItsFourteenPointsAmongTheLivingFriendsAroundIt) {
    const struct {
        int amigos, parte;
    } casos[] = {{1, 14}, {2, 7}, {3, 4}, {4, 3}, {5, 2}, {7, 2}, {8, 1}, {14, 1}, {15, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.amigos);
        m.despeja();
        auto& monje = m.pon<atalaya::monje>("monje", kAqui);
        std::vector<defensor*> amigos;
        for (int i = 0; i < c.amigos; ++i) amigos.push_back(&m.pon("plebello1", kAqui + Vec2{-100, 10.0 * i}));
        defensor& muriendo = m.pon("arquero", kAqui + Vec2{100, 0});
        m.frames(1);
        muriendo.muerto = true;
        muriendo.vida = 50;
        monje.vida = 50;
        for (defensor* a : amigos) a->vida = 50;
        monje.alcurar();
        for (defensor* a : amigos) EXPECT_EQ(a->vida, 50 + c.parte);
        EXPECT_EQ(muriendo.vida, 50) << "the dying are not healed";
        EXPECT_EQ(monje.vida, 50) << "nor is the monk itself";
    }
    // A friend whose health would reach 100 gains nothing; the others their share.
    m.despeja();
    auto& monje = m.pon<atalaya::monje>("monje", kAqui);
    defensor& a = m.pon("plebello1", kAqui + Vec2{-100, 0});
    defensor& b = m.pon("caballero1", kAqui + Vec2{-100, 20});
    defensor& c = m.pon("saharaui", kAqui + Vec2{-100, 40});
    m.frames(1);
    a.vida = 96;
    b.vida = c.vida = 60;
    monje.alcurar();
    EXPECT_EQ(a.vida, 96);
    EXPECT_EQ(b.vida, 64);
    EXPECT_EQ(c.vida, 64);
}

TEST_F(Defensa, TheMonkHealsOnlyWhileAnAttackerIsInItsAreaAndTheNewestIsItsTarget) {
    defensor& monje = m.pon("monje", kAqui);
    defensor& amigo = m.pon("plebello1", kAqui + Vec2{-100, 0});
    m.frames(1);
    amigo.vida = 50;
    m.frames(240);
    EXPECT_NEAR(amigo.vida, 50 + 240 * 0.05, 1e-9) << "regeneration only: no attacker, no healing";

    caminante_prueba& w1 = m.quieto(kAqui + Vec2{100, 0});
    m.frames(1);
    EXPECT_EQ(monje.pegandole_a.get(), &w1);
    EXPECT_EQ(animacion(monje), "curar");
    EXPECT_FALSE(monje.pelear);
    double antes = amigo.vida;
    ASSERT_TRUE(m.hasta([&] {
        const double ahora = amigo.vida;
        const bool curado = ahora - antes > 1;
        if (!curado) antes = ahora;
        return curado;
    }, 120));
    EXPECT_NEAR(amigo.vida - antes, 14 + 0.05, 1e-9) << "one share at the healing frame, and its regeneration";

    // A second attacker becomes the target at once and restarts "curar".
    auto* anim = monje.find_as<engine::AnimationPlayer>("animaciones");
    m.frames(10);
    caminante_prueba& w2 = m.quieto(kAqui + Vec2{120, 0});
    m.frames(1);
    EXPECT_EQ(monje.pegandole_a.get(), &w2);
    EXPECT_NEAR(anim->position(), 1.0 / 60, 1e-9);

    // A dying target stays its target until its body is gone; then the monk walks on.
    w2.muerto = true;
    m.frames(5);
    EXPECT_EQ(monje.pegandole_a.get(), &w2);
    w1.queue_free();
    w2.queue_free();
    m.frames(1);
    EXPECT_EQ(monje.pegandole_a.get(), nullptr);
    EXPECT_TRUE(monje.caminante.move);
    EXPECT_EQ(animacion(monje), "parar");
}

TEST_F(Defensa, TheMonksRetaliationTakesADyingAttackerToo) {
    defensor& monje = m.pon("monje", kAqui);
    caminante_prueba& w = m.quieto(kAqui + Vec2{100, 0});
    w.muerto = true;
    m.frames(1);
    EXPECT_EQ(monje.pegandole_a.get(), nullptr) << "a dying one is not taken on entering";
    golpe(monje, 10);
    EXPECT_EQ(monje.pegandole_a.get(), &w);
    EXPECT_EQ(animacion(monje), "curar");
    EXPECT_EQ(monje.vida, 97);
}

// A dying monk is removed at the end of its fall whatever its area reports meanwhile: before,
// a newcomer in its area replayed "curar", or its target leaving replayed "parar", the call
// at the end of "morir" never came, and the monk stayed for ever, holding its hut's place.
TEST_F(Defensa, ADyingMonkIsRemovedAtTheEndOfItsFallWhateverItsAreaReports) {
    atalaya::casucha& c = casucha();
    enum class Suceso { Llega, SeVa, Ambos };
    for (Suceso s : {Suceso::Llega, Suceso::SeVa, Suceso::Ambos}) {
        SCOPED_TRACE(static_cast<int>(s));
        m.despeja();
        auto& monje = dynamic_cast<atalaya::monje&>(recluta(c, 6));
        defensor& amigo = m.pon("plebello1", monje.position() + Vec2{-40, 0});
        caminante_prueba& w1 = m.quieto(monje.position() + Vec2{60, 0});
        m.frames(2);
        ASSERT_EQ(animacion(monje), "curar");
        ASSERT_EQ(c.cuantosvan, 1);
        m.trace.clear();
        golpe(monje, 200);
        ASSERT_TRUE(monje.morreuou());
        EXPECT_EQ(m.cuenta("dying monje"), 1);
        NodeRef<Node> r(&monje);
        m.frames(20);
        if (s != Suceso::SeVa) m.quieto(monje.position() + Vec2{70, 10});
        if (s != Suceso::Llega) w1.queue_free();
        m.frames(5);
        ASSERT_TRUE(r.get());
        EXPECT_EQ(animacion(monje), "morir") << "nothing replays over its fall";
        amigo.vida = 50;
        monje.alcurar();
        EXPECT_EQ(amigo.vida, 50) << "a dying monk heals nobody";
        EXPECT_TRUE(m.hasta([&] { return !r.get(); }, 45)) << "gone by the end of its one-second fall";
        EXPECT_EQ(c.cuantosvan, 0);
        EXPECT_EQ(m.cuenta("fall monje"), 1);
    }
}

// --- real attackers against real defenders ---

TEST_F(Defensa, RealAttackersAndRealMeleeDefendersFightToADeath) {
    const struct {
        const char* atacante;
        const char* defensor;
        int golpe_atacante, golpe_defensor;  // what each blow takes from each
        bool gana_atacante;
        int pasta;
    } casos[] = {
        {"raso1", "caballero1", 30 - 4, 14 - 12, false, 7},
        {"orco", "plebello1", 15 - 6, 20 - 0, true, 10},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.atacante);
        m.despeja();
        m.trace.clear();
        const int monedas = e().monedas;
        atalaya::atacante& a = m.atacante(c.atacante, 1);
        const int pasta = c.pasta;
        // On lane 1, between its entry (2050, 1187) and its next corner (1655, 837).
        defensor& d = m.pon(c.defensor, {1852.5, 1012});
        NodeRef<Node> ra(&a), rd(&d);
        int va = a.vida, golpes_a = 0, golpes_d = 0;
        double vd = d.vida;
        for (int i = 0; i < 3000 && ra && rd; ++i) {
            m.frames(1);
            if (ra && a.vida != va) {
                EXPECT_EQ(va - a.vida, c.golpe_atacante);
                va = a.vida;
                ++golpes_a;
            }
            if (rd && d.vida < vd - 0.5) {
                EXPECT_NEAR(vd - d.vida, c.golpe_defensor, 0.1);
                ++golpes_d;
            }
            if (rd) vd = d.vida;
        }
        EXPECT_NE(bool(ra), bool(rd)) << "one of them falls";
        m.frames(200);
        if (c.gana_atacante) {
            ASSERT_TRUE(ra);
            EXPECT_EQ(golpes_d, (100 + c.golpe_defensor - 1) / c.golpe_defensor);
            EXPECT_EQ(m.cuenta("fall " + std::string(c.defensor)), 1);
            EXPECT_TRUE(a.caminante.move) << "it walks on";
            EXPECT_EQ(e().monedas, monedas);
        } else {
            ASSERT_TRUE(rd);
            EXPECT_EQ(golpes_a, (100 + c.golpe_atacante - 1) / c.golpe_atacante);
            EXPECT_EQ(m.cuenta("finish " + std::string(c.atacante) + " " + std::to_string(pasta)), 1);
            EXPECT_EQ(e().monedas, monedas + pasta);
            EXPECT_EQ(d.pegandole_a.get(), nullptr);
            EXPECT_GT(d.vida, vd - 0.01) << "regenerating again";
        }
    }
}

TEST_F(Defensa, AWolfStopsForTheHealingMonkButPassesAFightingCommoner) {
    const struct {
        const char* clase;
        bool para;
    } casos[] = {{"monje", true}, {"plebello1", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clase);
        m.despeja();
        // On lane 1, busy with a still attacker of its own.
        defensor& d = m.pon(c.clase, {1852.5, 1012});
        m.quieto(d.position() + Vec2{10, 0});
        m.frames(1);
        ASSERT_EQ(d.pelear, !c.para);
        atalaya::atacante& lobo = m.atacante("lobo", 1);
        ASSERT_TRUE(m.hasta([&] { return !lobo.caminante.move || lobo.position().x < d.position().x - 100; }, 600));
        EXPECT_EQ(!lobo.caminante.move, c.para);
        EXPECT_EQ(lobo.pegandole_a.get() == &d, c.para);
    }
}

TEST_F(Defensa, TheSorcererCastsAtARealKnightThroughItsArmour) {
    atalaya::atacante& h = m.atacante("hechicero", 1);
    m.frames(1);
    defensor& d = m.pon("caballero1", h.position() + Vec2{-120, -100});
    ASSERT_TRUE(m.hasta([&] { return d.vida < 100; }, 400));
    EXPECT_NEAR(d.vida, 100 - (15 - 12), 0.05 + 1e-9) << "its 15 points less the knight's armour 12";
    EXPECT_EQ(m.sonidos["pilla_bola"], 1);
    EXPECT_GE(m.sonidos["tirar_bola"], 1);
    EXPECT_TRUE(barra(d));
}
