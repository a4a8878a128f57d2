// SPDX-License-Identifier: GPL-3.0-or-later
// Every button of a building's menus lies on the screen and is reached by a real click at its
// centre, on every one of the twelve slots, with the next-wave shield showing: the slot's build
// menu, the hut, its recruiting menu, and a tower with its upgrade button.

#include <gtest/gtest.h>

#include <string>

#include "engine/buttons.hpp"
#include "game/buildings/casucha.hpp"
#include "game/buildings/colocacion.hpp"
#include "game/buildings/torre.hpp"
#include "support/mundo.hpp"

using atalaya::casucha;
using engine::Button;
using engine::Rect;
using engine::Vec2;
using prueba::Mundo;

namespace {

constexpr Rect kPantalla{0, 0, 1920, 1080};

// Where the twelve slots stand, as the battle scene lays them out.
constexpr Vec2 kSlots[] = {{300, 700},  {640, 790},  {420, 590},  {830, 480},  {1000, 720}, {760, 230},
                           {1150, 430}, {1300, 640}, {1470, 300}, {1760, 620}, {1480, 870}, {1720, 210}};

struct Botones : ::testing::TestWithParam<int> {
    Mundo m;
    std::string slot = "espacio" + std::to_string(GetParam());
    Vec2 sitio = kSlots[GetParam() - 1];

    void SetUp() override {
        m.escena("principal");
        m.sin_oleadas();
        m.esc().monedas = 10'000;
        m.esc().siguiente()->show();  // the shield, which once took the clicks of menus near it
        m.frames(1);
    }
    // The button named `nombre` below `n` that takes input now.
    const Button& boton(const engine::Node& n, const std::string& nombre) {
        for (const Button* b : engine::buttons_taking_input(n)) {
            if (b->name() == nombre) return *b;
        }
        throw std::runtime_error(slot + ": no button " + nombre + " takes input");
    }
    // The button lies wholly on the screen and a click at its centre reaches it; then it is clicked.
    void clic(const Button& b) {
        const Rect r = engine::screen_rect(b);
        EXPECT_TRUE(r.within(kPantalla)) << slot << ": " << b.path() << " at (" << r.x << ", " << r.y << ") " << r.w << "x" << r.h;
        const engine::MouseTarget* t = m.tree.target_at(r.centre());
        EXPECT_EQ(t, &b) << slot << ": a click at the centre of " << b.path() << " reaches " << (t ? t->path() : "nothing");
        const int antes = b.presses();
        const engine::NodeRef<Button> boton(&b);  // a purchase frees its menu, button and all
        m.clic(r.centre());
        if (const Button* sigue = boton.get()) {
            EXPECT_EQ(sigue->presses(), antes + 1) << slot << ": " << sigue->path();
        }
    }
    // Every button of `n` that takes input now lies on the screen and answers its centre.
    void todos(const engine::Node& n) {
        const auto bs = engine::buttons_taking_input(n);
        EXPECT_FALSE(bs.empty()) << slot;
        for (const Button* b : bs) {
            const Rect r = engine::screen_rect(*b);
            EXPECT_TRUE(r.within(kPantalla)) << slot << ": " << b->path() << " at (" << r.x << ", " << r.y << ") " << r.w << "x" << r.h;
            EXPECT_EQ(m.tree.target_at(r.centre()), b) << slot << ": " << b->path();
        }
    }
    // The building on this slot, bought with real clicks.
    engine::Node& compra(const std::string& que) {
        clic(boton(m.esc(), slot));
        engine::Node* menu = m.esc().child_named("botonera_espacio");
        if (!menu) throw std::runtime_error(slot + ": no build menu");
        todos(*menu);
        clic(boton(*menu, que));
        for (const auto& c : m.esc().children()) {
            if (c->position() == sitio - Vec2{0, 50} && !c->is_queued_for_deletion() && c->name() != "botonera_espacio") return *c;
        }
        throw std::runtime_error(slot + ": nothing was built");
    }
};

TEST_P(Botones, EveryButtonOfTheHutAndItsMenuAnswersAClickAtItsCentre) {
    auto& hut = dynamic_cast<casucha&>(compra("comprar_casucha"));
    const auto& reclutas = atalaya::reclutas();
    for (const atalaya::Ficha* f : reclutas) {
        clic(boton(hut, "casucha_boton"));
        ASSERT_TRUE(hut.find("botonera")->visible()) << slot;
        todos(hut);
        const int monedas = m.esc().monedas;
        clic(boton(hut, "boton" + std::to_string(f->boton)));
        EXPECT_EQ(hut.seleccionado, f->boton) << slot << ": button " << f->boton << " recruits " << f->nombre;
        EXPECT_EQ(m.esc().monedas, monedas - f->precio) << slot << ": " << f->nombre;
        EXPECT_TRUE(hut.colocando()) << slot;
        hut.cierra_b();  // the next kind from a menu opened afresh
    }
    clic(boton(hut, "casucha_boton"));
    clic(boton(hut, "cerrar"));
    EXPECT_FALSE(hut.abierto()) << slot << ": the cross closes the menu";
}

TEST_P(Botones, ATowersUpgradeAndItsCrossAnswerAClickAtTheirCentre) {
    auto& t = dynamic_cast<atalaya::torre&>(compra("comprar_arqueros"));
    clic(boton(t, "abreupgrade"));
    todos(t);
    clic(boton(t, "upgradear"));
    EXPECT_EQ(t.cuantosvan, 2) << slot;
    clic(boton(t, "abreupgrade"));
    clic(boton(t, "cerrarupgrade"));
    EXPECT_FALSE(t.find("upgradear")->visible()) << slot;
}

INSTANTIATE_TEST_SUITE_P(DoceSolares, Botones, ::testing::Range(1, 13));

// Where a menu goes: flipped under its building near the top edge, slid along near a side.
TEST(Colocacion, AMenuFlipsUnderItsBuildingNearTheTopAndSlidesAlongTheSides) {
    const Rect edificio{700, 100, 150, 140};  // its button, from y 100 to 240
    struct Caso {
        const char* que;
        Rect menu;
        bool con_edificio;
        Vec2 mueve;
    };
    const Caso casos[] = {
        {"fits", {600, 300, 400, 200}, true, {0, 0}},
        {"crosses the top: under the building, 20 px off as it stood", {600, -100, 400, 180}, true, {0, 240 + 20 + 100}},
        {"crosses the top, overlapping its building: the least gap", {600, -100, 400, 220}, true, {0, 240 + atalaya::kHolgura + 100}},
        {"crosses the right edge", {1700, 300, 400, 200}, true, {1920 - atalaya::kMargen - 2100, 0}},
        {"crosses the left edge, by a fraction", {-10.5, 300, 400, 200}, true, {19, 0}},
        {"crosses the top, not above a building: slides down", {600, -50, 400, 200}, false, {0, 50 + atalaya::kMargen}},
        {"crosses the bottom", {600, 1000, 400, 200}, true, {0, 1080 - atalaya::kMargen - 1200}},
    };
    for (const Caso& k : casos) {
        const Vec2 d = atalaya::coloca(k.menu, k.con_edificio ? &edificio : nullptr);
        EXPECT_EQ(d, k.mueve) << k.que << ": (" << d.x << ", " << d.y << ")";
    }
}

// The report lists what takes input now, with its owner and its rectangle on the screen.
TEST(BotonesInforme, ListsTheButtonsThatTakeInputWithTheirRectangles) {
    Mundo m;
    m.escena("principal");
    m.sin_oleadas();
    m.frames(1);
    const auto bs = engine::buttons_taking_input(m.tree.root());
    std::vector<std::string> nombres;
    for (const Button* b : bs) nombres.push_back(b->name());
    EXPECT_NE(std::find(nombres.begin(), nombres.end(), "espacio6"), nombres.end());
    EXPECT_NE(std::find(nombres.begin(), nombres.end(), "pausa"), nombres.end());
    EXPECT_EQ(std::find(nombres.begin(), nombres.end(), "continuar"), nombres.end()) << "hidden until the pause";
    EXPECT_EQ(std::find(nombres.begin(), nombres.end(), "siguiente"), nombres.end()) << "hidden until its time";
    const Rect r = engine::screen_rect(*m.esc().find_as<Button>("espacio6/espacio6"));
    EXPECT_DOUBLE_EQ(r.x, 700);
    EXPECT_DOUBLE_EQ(r.y, 190);
    EXPECT_DOUBLE_EQ(r.w, 120);
    EXPECT_DOUBLE_EQ(r.h, 80);
    const Rect p = engine::screen_rect(*m.tree.root().find_as<Button>("principal/pausa"));
    EXPECT_DOUBLE_EQ(p.x, 636 - 46);
    EXPECT_DOUBLE_EQ(p.w, 92);
    m.esc().pausa();
    for (const Button* b : engine::buttons_taking_input(m.tree.root())) EXPECT_TRUE(b->can_process()) << b->path();
}

}  // namespace
