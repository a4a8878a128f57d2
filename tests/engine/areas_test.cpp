// SPDX-License-Identifier: GPL-3.0-or-later
// Overlap areas: enter and leave reports (also on removal), the listing order, masks.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "engine/nodes.hpp"
#include "engine/scene_tree.hpp"

using namespace engine;

namespace {

struct Escena {
    SceneTree tree;
    Area* area = nullptr;
    std::vector<std::string> log;

    Escena() {
        area = tree.root().add(std::make_unique<Area>("zona"));
        auto s = std::make_unique<Shape>("forma");
        s->set_radius(50);
        area->add(std::move(s));
        area->on_enter.push_back([this](Body* b) { log.push_back("enter " + b->name() + (b->in_tree() ? "" : " (gone)")); });
        area->on_exit.push_back([this](Body* b) { log.push_back("exit " + b->name() + (b->in_tree() ? "" : " (gone)")); });
    }
    Body* cuerpo(const std::string& name, Vec2 at, unsigned layer = 1) {
        auto b = std::make_unique<Body>(name);
        b->set_layer(layer);
        b->set_position(at);
        auto s = std::make_unique<Shape>("forma");
        s->set_radius(10);
        b->add(std::move(s));
        return tree.root().add(std::move(b));
    }
    void step() { tree.run_frame(1); }
};

}  // namespace

TEST(Areas, ReportEnteringAndLeavingOncePerCrossing) {
    Escena e;
    Body* b = e.cuerpo("b", {200, 0});
    e.step();
    EXPECT_TRUE(e.log.empty());
    b->set_position({55, 0});  // touching: 55 <= 50 + 10
    e.step();
    e.step();
    EXPECT_EQ(e.log, (std::vector<std::string>{"enter b"}));
    EXPECT_EQ(e.area->overlapping_bodies(), (std::vector<Body*>{b}));
    b->set_position({61, 0});
    e.step();
    EXPECT_EQ(e.log, (std::vector<std::string>{"enter b", "exit b"}));
    EXPECT_TRUE(e.area->overlapping_bodies().empty());
}

TEST(Areas, ABodyWithTwoShapesLeavesOnlyWhenTheLastPairParts) {
    Escena e;
    Body* b = e.cuerpo("b", {0, 0});
    auto s2 = std::make_unique<Shape>("segunda");
    s2->set_kind(Shape::Kind::Rect);
    s2->set_size({20, 20});
    s2->set_position({40, 0});
    Shape* second = b->add(std::move(s2));
    e.step();
    b->find_as<Shape>("forma")->set_disabled(true);
    e.step();
    EXPECT_EQ(e.log, (std::vector<std::string>{"enter b"}));
    second->queue_free();  // removing the last overlapping shape is leaving
    e.step();
    e.step();
    EXPECT_EQ(e.log, (std::vector<std::string>{"enter b", "exit b"}));
}

TEST(Areas, AFreedBodyIsReportedLeavingWhileStillWhole) {
    Escena e;
    Body* b = e.cuerpo("b", {0, 0});
    e.step();
    b->queue_free();
    e.step();
    EXPECT_EQ(e.log, (std::vector<std::string>{"enter b", "exit b"})) << "reported before the body is destroyed";
    EXPECT_TRUE(e.area->overlapping_bodies().empty());
}

TEST(Areas, ListBodiesInTheOrderTheyCameInThenByCreation) {
    Escena e;
    Body* lejos = e.cuerpo("lejos", {300, 0});
    Body* b2 = e.cuerpo("b2", {0, 10});
    Body* b1 = e.cuerpo("b1", {0, -10});
    e.step();
    lejos->set_position({0, 0});
    e.step();
    EXPECT_EQ(e.area->overlapping_bodies(), (std::vector<Body*>{b2, b1, lejos}));
    EXPECT_EQ(e.log, (std::vector<std::string>{"enter b2", "enter b1", "enter lejos"}));
}

TEST(Areas, MaskSelectsLayersAndRectanglesTurnWithTheirNode) {
    Escena e;
    e.area->set_mask(2);
    e.cuerpo("otra_capa", {0, 0}, 1);
    Body* b = e.cuerpo("b", {0, 0}, 2);
    auto barra = std::make_unique<Body>("barra");
    barra->set_layer(2);
    auto s = std::make_unique<Shape>("forma");
    s->set_kind(Shape::Kind::Rect);
    s->set_size({200, 10});
    barra->add(std::move(s));
    barra->set_position({0, 100});  // lying flat it misses the circle of radius 50
    Body* br = e.tree.root().add(std::move(barra));
    e.step();
    EXPECT_EQ(e.area->overlapping_bodies(), (std::vector<Body*>{b}));
    br->set_rotation(kPi / 2);  // standing up it reaches into it
    e.step();
    EXPECT_EQ(e.area->overlapping_bodies(), (std::vector<Body*>{b, br}));
}

// Shapes that stood still for some steps are not placed again until something moves them;
// whatever moves, however far up, or a shape grown in place, is seen at the next step.
TEST(Areas, WhatStoodStillIsSeenAgainOnceAnythingAboveItMovesOrItsShapeChanges) {
    Escena e;
    Node* fuerte = e.tree.root().add(std::make_unique<Node>("fuerte"));
    Area* zona = fuerte->add(std::make_unique<Area>("torre"));
    auto s = std::make_unique<Shape>("alcance");
    s->set_radius(20);
    Shape* alcance = zona->add(std::move(s));
    std::vector<std::string> log;
    zona->on_enter.push_back([&](Body* b) { log.push_back("enter " + b->name()); });
    zona->on_exit.push_back([&](Body* b) { log.push_back("exit " + b->name()); });
    Node* grupo = e.tree.root().add(std::make_unique<Node>("grupo"));
    grupo->set_position({300, 0});
    auto b = std::make_unique<Body>("b");
    auto f = std::make_unique<Shape>("forma");
    f->set_radius(10);
    b->add(std::move(f));
    grupo->add(std::move(b));
    const auto quieto = [&] {
        for (int i = 0; i < 3; ++i) e.step();
    };
    quieto();
    EXPECT_TRUE(log.empty());
    fuerte->set_position({280, 0});  // the area's grandparent: 20 <= 20 + 10
    quieto();
    alcance->set_radius(5);  // nothing moved, the shape shrank: 20 > 5 + 10
    quieto();
    grupo->set_property(Property::PositionX, 290.0);  // the body's parent, as a template sets it
    quieto();
    grupo->set_number_field(Property::PositionX, 320.0);  // as an animation sets it: 40 > 15
    quieto();
    fuerte->set_number_field(Property::ScaleX, 6.0);  // 5 * 6 + 10 = 40
    fuerte->set_number_field(Property::ScaleY, 6.0);
    quieto();
    e.tree.root().set_position({1000, 1000});  // everything at once: still together
    quieto();
    EXPECT_EQ(log, (std::vector<std::string>{"enter b", "exit b", "enter b", "exit b", "enter b"}));
    EXPECT_EQ(zona->overlapping_bodies().size(), 1u);
}

// A crowd of some bodies: a few (every layer searched shape by shape), some dozens or a
// couple of hundred; watched by a few areas (every layer searched shape by shape) or by
// dozens (the layers that many areas watch, and that hold many bodies, through their grid).
struct Multitud {
    int cuerpos;
    int encuentros;  // fewest body-in-area sightings over the steps for the run to tell much
    int mueven = 3;  // one body in this many moves at each step: a quiet crowd leaves whole
                     // layers and areas unmoved from step to step
    int zonas = 14;
};
class AreasInACrowd : public ::testing::TestWithParam<Multitud> {};

TEST_P(AreasInACrowd, AgreeWithEveryPairTestedInACrowdThatMovesFar) {
    // Circles at whole coordinates, so that every pair can be tested here exactly; bodies
    // jump near and very far (the lookup adapts to how spread they are), shapes switch off,
    // areas stop and start watching, newcomers arrive. Each area's list and each step's
    // reports must be what testing every pair gives, in the order of the rules.
    const int crowd = GetParam().cuerpos;
    SceneTree tree;
    std::mt19937 rng(20240611);
    auto entre = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Node* lejos = tree.root().add(std::make_unique<Node>("lejos"));
    lejos->set_position({3000, -2000});
    const unsigned capas[] = {1, 2, 4, 5, 3, 8};

    struct Zona {
        Area* area;
        std::vector<Body*> dentro;  // as the rules say it must hold them
    };
    std::vector<Zona> zonas;
    std::vector<Body*> cuerpos;
    std::vector<std::string> log, esperado;
    auto circulo = [&](Node& en, const char* name, int radio, Vec2 at) {
        auto s = std::make_unique<Shape>(name);
        s->set_radius(radio);
        s->set_position(at);
        return en.add(std::move(s));
    };
    auto nuevo_cuerpo = [&] {
        auto b = std::make_unique<Body>("b" + std::to_string(cuerpos.size()));
        b->set_layer(capas[entre(0, 5)]);
        Body* raw = (entre(0, 3) == 0 ? *lejos : tree.root()).add(std::move(b));
        circulo(*raw, "forma", entre(5, 40), {0.0 + entre(-20, 20), 0.0 + entre(-20, 20)});
        if (entre(0, 2) == 0) circulo(*raw, "otra", entre(5, 40), {0.0 + entre(-60, 60), 0.0 + entre(-60, 60)});
        cuerpos.push_back(raw);
    };
    int hechas = 0;
    std::set<const Node*> portadores;  // the bodies an area rides on
    auto nueva_zona = [&] {
        // Some areas ride on a body of their own, as a unit's contact area does.
        const int i = hechas++;
        Node* sobre = &tree.root();
        if (i % 3 == 0) {
            nuevo_cuerpo();
            sobre = cuerpos.back();
            portadores.insert(sobre);
        }
        auto nueva = std::make_unique<Area>("zona" + std::to_string(i));
        nueva->set_mask(capas[entre(0, 5)]);
        Area* a = sobre->add(std::move(nueva));
        circulo(*a, "alcance", entre(20, 300), {0.0 + entre(-50, 50), 0.0 + entre(-50, 50)});
        a->on_enter.push_back([&log, a](Body* b) { log.push_back(a->name() + " enter " + b->name()); });
        a->on_exit.push_back([&log, a](Body* b) { log.push_back(a->name() + " exit " + b->name()); });
        zonas.push_back({a, {}});
    };
    for (int i = 0; i < GetParam().zonas; ++i) nueva_zona();
    for (int i = 0; i < crowd; ++i) nuevo_cuerpo();

    auto centro = [](const Node& n) {
        Vec2 c;
        for (const Node* p = &n; p; p = p->parent()) c += p->position();
        return c;
    };
    auto toca = [&](const Area& a, const Body& b) {
        if (!a.monitoring() || !(a.mask() & b.layer())) return false;
        for (const Shape* sa : a.shapes()) {
            for (const Shape* sb : b.shapes()) {
                if (sa->disabled() || sb->disabled()) continue;
                const Vec2 d = centro(*sa) - centro(*sb);
                const double r = sa->radius() + sb->radius();
                if (d.x * d.x + d.y * d.y <= r * r) return true;
            }
        }
        return false;
    };
    auto mueve = [&](Body* b) {
        const int como = entre(0, 9);
        if (como == 0) b->set_position({0.0 + entre(-40000, 40000), 0.0 + entre(-40000, 40000)});
        else if (como < 4) b->set_position({0.0 + entre(-300, 1500), 0.0 + entre(-300, 900)});
        else b->set_position(b->position() + Vec2{0.0 + entre(-30, 30), 0.0 + entre(-30, 30)});
    };
    for (Body* b : cuerpos) mueve(b);

    int vistos = 0;
    for (int paso = 0; paso < 400; ++paso) {
        for (Body* b : cuerpos) {
            if (entre(0, GetParam().mueven - 1) == 0) mueve(b);
            if (entre(0, 40 * GetParam().mueven / 3) == 0) b->shapes().front()->set_disabled(!b->shapes().front()->disabled());
            if (GetParam().mueven > 3 && entre(0, 300) == 0) b->set_layer(capas[entre(0, 5)]);  // another layer, standing still
        }
        for (Zona& z : zonas) {
            if (entre(0, 60) == 0) z.area->set_monitoring(!z.area->monitoring());
            if (entre(0, 90) == 0) z.area->set_mask(capas[entre(0, 5)]);
            if (GetParam().mueven > 3 && entre(0, 50) == 0) z.area->shapes().front()->set_radius(entre(20, 300));
        }
        if (paso % 50 == 25) nuevo_cuerpo();
        // Areas come and go: a newcomer is looked at after those before it; one that goes,
        // at the end of this step, reports no more, and those after it move up the list.
        if (paso % 40 == 30) nueva_zona();
        std::size_t se_va = zonas.size();
        if (paso % 40 == 10 && zonas.size() > 4) {
            se_va = static_cast<std::size_t>(entre(0, static_cast<int>(zonas.size()) - 1));
            zonas[se_va].area->queue_free();
        }
        // Bodies go too: at the end of this step, each area that holds one reports it leaving.
        Body* muere = nullptr;
        if (paso % 40 == 20) {
            muere = cuerpos[static_cast<std::size_t>(entre(0, static_cast<int>(cuerpos.size()) - 1))];
            if (portadores.count(muere)) muere = nullptr;
            else muere->queue_free();
        }
        // What the rules make of it: per area in order, the newcomers in creation order, then
        // the leavers in the order they came in.
        esperado.clear();
        for (Zona& z : zonas) {
            std::vector<Body*> quedan, salen;
            for (Body* b : z.dentro) (toca(*z.area, *b) ? quedan : salen).push_back(b);
            for (Body* b : cuerpos) {
                if (toca(*z.area, *b) && std::find(z.dentro.begin(), z.dentro.end(), b) == z.dentro.end()) {
                    quedan.push_back(b);
                    esperado.push_back(z.area->name() + " enter " + b->name());
                }
            }
            for (Body* b : salen) esperado.push_back(z.area->name() + " exit " + b->name());
            z.dentro = quedan;
        }
        if (muere) {
            for (Zona& z : zonas) {
                if (std::erase(z.dentro, muere)) esperado.push_back(z.area->name() + " exit " + muere->name());
            }
        }
        log.clear();
        tree.run_frame(1);
        ASSERT_EQ(log, esperado) << "step " << paso;
        for (const Zona& z : zonas) {
            if (z.area == (se_va < zonas.size() ? zonas[se_va].area : nullptr)) continue;  // freed
            ASSERT_EQ(z.area->overlapping_bodies(), z.dentro) << z.area->name() << ", step " << paso;
            vistos += static_cast<int>(z.dentro.size());
        }
        if (se_va < zonas.size()) zonas.erase(zonas.begin() + static_cast<std::ptrdiff_t>(se_va));
        if (muere) std::erase(cuerpos, muere);
    }
    EXPECT_GT(vistos, GetParam().encuentros) << "the crowd meets the areas often enough to tell";
}

INSTANTIATE_TEST_SUITE_P(Areas, AreasInACrowd,
                         ::testing::Values(Multitud{8, 500}, Multitud{50, 2000}, Multitud{200, 5000}, Multitud{8, 300, 60},
                                           Multitud{60, 1500, 200}, Multitud{50, 5000, 3, 70}, Multitud{200, 15000, 3, 70},
                                           Multitud{60, 5000, 200, 70}),
                         [](const ::testing::TestParamInfo<Multitud>& i) {
                             return std::to_string(i.param.cuerpos) + "_cuerpos_" + std::to_string(i.param.zonas) + "_zonas" +
                                    (i.param.mueven > 3 ? "_quietos" : "");
                         });
