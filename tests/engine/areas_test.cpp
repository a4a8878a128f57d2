// Overlap areas: enter and leave reports (also on removal), the listing order, masks.

#include <gtest/gtest.h>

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
        s->radius = 50;
        area->add(std::move(s));
        area->on_enter.push_back([this](Body* b) { log.push_back("enter " + b->name() + (b->in_tree() ? "" : " (gone)")); });
        area->on_exit.push_back([this](Body* b) { log.push_back("exit " + b->name() + (b->in_tree() ? "" : " (gone)")); });
    }
    Body* cuerpo(const std::string& name, Vec2 at, unsigned layer = 1) {
        auto b = std::make_unique<Body>(name);
        b->layer = layer;
        b->set_position(at);
        auto s = std::make_unique<Shape>("forma");
        s->radius = 10;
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
    s2->kind = Shape::Kind::Rect;
    s2->size = {20, 20};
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
    e.area->mask = 2;
    e.cuerpo("otra_capa", {0, 0}, 1);
    Body* b = e.cuerpo("b", {0, 0}, 2);
    auto barra = std::make_unique<Body>("barra");
    barra->layer = 2;
    auto s = std::make_unique<Shape>("forma");
    s->kind = Shape::Kind::Rect;
    s->size = {200, 10};
    barra->add(std::move(s));
    barra->set_position({0, 100});  // lying flat it misses the circle of radius 50
    Body* br = e.tree.root().add(std::move(barra));
    e.step();
    EXPECT_EQ(e.area->overlapping_bodies(), (std::vector<Body*>{b}));
    br->set_rotation(kPi / 2);  // standing up it reaches into it
    e.step();
    EXPECT_EQ(e.area->overlapping_bodies(), (std::vector<Body*>{b, br}));
}
