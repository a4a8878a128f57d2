// SPDX-License-Identifier: GPL-3.0-or-later
// Animation tracks only for the eye: which the loader marks, and that setting them only when
// the tree is drawn or hashed leaves every picture and the digest as setting them at every
// step would.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/nodes.hpp"
#include "engine/scene_tree.hpp"
#include "engine/templates.hpp"
#include "support/mundo.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Whether the track of `animation` in `player` (under the root of `n`) that moves `node`'s
// `property` is only for the eye; fails the test when there is no such track.
bool para_la_vista(const Node& n, const std::string& player, const std::string& animation, const std::string& node, Property property) {
    const auto* p = n.find_as<AnimationPlayer>(player);
    const Animation* a = p ? p->animation(animation) : nullptr;
    if (!a) {
        ADD_FAILURE() << "no animation " << animation << " in " << player;
        return false;
    }
    for (std::size_t i = 0; i < a->tracks.size(); ++i) {
        const auto& t = a->tracks[i];
        if (t.node != node || t.property != property) continue;
        EXPECT_EQ(t.look_only, i >= a->battle_tracks()) << node << ": after the others, and only those";
        return t.look_only;
    }
    ADD_FAILURE() << "no track of " << node << " in " << animation;
    return false;
}

// An assets folder of its own, with one picture.
struct Carpeta {
    fs::path top = fs::temp_directory_path() / ("atalaya_vista_" + std::to_string(::getpid()));
    fs::path dir = top / "assets";
    Carpeta() {
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "pictures");
        std::ofstream(dir / "pictures" / "p.svg") << R"(<svg width="10" height="10"></svg>)";
    }
    ~Carpeta() { fs::remove_all(top); }
};

}  // namespace

TEST(Looks, TheLoaderMarksTheTracksThatMoveOnlyPicturesNothingReads) {
    const Carpeta c;
    std::ofstream(c.dir / "scenes" / "x.json") << R"({"root": {"name": "x", "children": [
        {"name": "u", "children": [
          {"name": "pic", "type": "sprite", "picture": "p.svg", "children": [{"name": "dedo", "type": "sprite", "picture": "p.svg"}]},
          {"name": "con_forma", "type": "sprite", "picture": "p.svg", "children": [{"name": "f", "type": "shape", "radius": 5}]},
          {"name": "boton", "type": "button", "children": [{"name": "dibujo", "type": "sprite", "picture": "p.svg"}]},
          {"name": "rotulo", "type": "label", "text": "a"},
          {"name": "de_dos", "type": "sprite", "picture": "p.svg"},
          {"name": "p", "type": "animations", "animations": {"a": {"tracks": [
            {"node": "", "property": "x", "keys": [[0, 0], [1, 5]]},
            {"node": "pic", "property": "rotation", "keys": [[0, 0], [1, 90]]},
            {"node": "con_forma", "property": "rotation", "keys": [[0, 0], [1, 90]]},
            {"node": "pic/dedo", "property": "frame", "keys": [[0, 0]]},
            {"node": "boton", "property": "scale", "keys": [[0, 1], [1, 2]]},
            {"node": "boton/dibujo", "property": "opacity", "keys": [[0, 1], [1, 0]]},
            {"node": "rotulo", "property": "y", "keys": [[0, 0], [1, 5]]},
            {"node": "../u/pic", "property": "x", "keys": [[0, 0], [1, 5]]},
            {"node": "de_dos", "property": "y", "keys": [[0, 0], [1, 5]]}]}}},
          {"name": "q", "type": "animations", "animations": {"b": {"tracks": [
            {"node": "de_dos", "property": "x", "keys": [[0, 0], [1, 5]]}]}}}]}]}})";
    const LogicRegistry registry;
    TemplateLibrary lib(c.dir, registry);
    const auto x = lib.instantiate("x");
    const Node& u = *x->find("u");
    const struct {
        const char* node;
        Property property;
        bool vista;
    } casos[] = {
        {"", Property::PositionX, false},             // the player's parent, whose logic reads it
        {"pic", Property::Rotation, true},            // a picture with only a picture below it
        {"pic/dedo", Property::Frame, true},
        {"con_forma", Property::Rotation, false},     // a shape moves with it
        {"boton", Property::Scale, false},            // the pointer's target
        {"boton/dibujo", Property::Opacity, true},    // a picture of its own, below the target
        {"rotulo", Property::PositionY, false},       // not a picture
        {"../u/pic", Property::PositionX, false},     // a path that climbs out
        {"de_dos", Property::PositionY, false},       // another player moves it too
    };
    for (const auto& k : casos) EXPECT_EQ(para_la_vista(u, "p", "a", k.node, k.property), k.vista) << k.node;
}

TEST(Looks, InTheGameTheLimbsAreForTheEyeAndThePartsTheKindsReadAreNot) {
    prueba::Mundo m;
    const struct {
        const char* plantilla;
        const char* animacion;
        const char* node;
        Property property;
        bool vista;
    } casos[] = {
        {"raso1", "andar", "tronco/pierna_delante", Property::Rotation, true},
        {"raso1", "andar", "tronco/brazo", Property::Rotation, true},
        {"raso1", "andar", "tronco", Property::PositionY, true},    // its body picture, whose opacity alone
        {"raso1", "morir", "tronco", Property::Opacity, false},     // the death test reads
        {"raso1", "morir", "tronco", Property::ScaleY, false},      // and whose scale it turns
        {"raso1", "morir", "polvo", Property::Opacity, true},
        {"caballero1", "andar", "tronco", Property::PositionY, true},  // a swordsman's trunk nobody reads
        {"arquero", "tirar", "tronco", Property::Rotation, true},      // an archer turns its trunk's scale only
        {"arquero", "morir", "tronco", Property::ScaleY, false},
        {"arquero", "tirar", "tronco/arco", Property::Frame, true},
        {"arquero_torre", "tirar", "tronco/brazos", Property::Frame, true},
    };
    for (const auto& k : casos) {
        const auto n = m.library.instantiate(k.plantilla);
        EXPECT_EQ(para_la_vista(*n, "animaciones", k.animacion, k.node, k.property), k.vista) << k.plantilla << " " << k.node;
    }
}

// Two battles alike, one whose looks are brought up to date after every frame, as if every
// track were set at every step: the same digest whenever the other is hashed, and the same
// pictures whenever it is drawn.
TEST(Looks, SetLateTheyHoldWhatSettingThemAtEveryStepGives) {
    prueba::Mundo cada, tarde;
    for (prueba::Mundo* m : {&cada, &tarde}) {
        m->escena("principal");
        m->sin_oleadas();
        for (const char* clase : {"raso1", "demonio", "libelula", "lobo", "hechicero"}) m->atacante(clase, 2);
        // Defenders on the lane, met on the way: fights, shots and falls.
        const auto camino = m->esc().caminito(2);
        m->pon("caballero1", camino[camino.size() * 2 / 3]);
        m->pon("arquero", camino[camino.size() / 2]);
        m->construye("espacio3", "comprar_arqueros");
    }
    auto pose = [](prueba::Mundo& m) {
        std::vector<double> v;
        for (const auto& c : m.esc().fulanos()->children()) {
            if (const Node* brazo = c->find("tronco/brazo")) v.push_back(brazo->rotation());
        }
        return v;
    };
    for (int f = 1; f <= 600; ++f) {
        if (f == 300) {  // the attackers fall, and lie dead through to the end
            for (prueba::Mundo* m : {&cada, &tarde}) {
                for (const auto& c : m->esc().fulanos()->children()) {
                    if (auto* a = dynamic_cast<atalaya::atacante*>(c.get())) m->esc()._quitar_puntos(a, 1000);
                }
            }
        }
        cada.frames(1);
        cada.tree.update_looks();
        tarde.frames(1);
        if (f % 97 == 0) {
            EXPECT_EQ(tarde.tree.state_hash(), cada.tree.state_hash()) << "frame " << f;
        } else if (f % 89 == 0) {
            tarde.tree.update_looks();
            EXPECT_EQ(pose(tarde), pose(cada)) << "frame " << f;
        }
    }
    const auto caidas = std::count_if(cada.trace.begin(), cada.trace.end(), [](const std::string& t) { return t.rfind("dying ", 0) == 0; });
    EXPECT_GE(caidas, 5) << "they fell, their last pose set when their fall ended";
    EXPECT_EQ(tarde.tree.state_hash(), cada.tree.state_hash());
}

namespace {

// A unit with a picture moved only for the eye by "a" (a loop turning it, which at 0.4 s
// plays "b" when told to) and by "c" (a one-shot fading it), and "b", which moves another
// picture and leaves the first where it was.
struct Pose {
    SceneTree tree;
    Node* unidad = nullptr;
    Node* pic = nullptr;
    Node* otra = nullptr;
    AnimationPlayer* player = nullptr;
    bool cambia = false;  // the call key of "a" plays "b"
    struct Dueno : Node {
        using Node::Node;
        Pose* pose = nullptr;
        bool invoke(std::string_view, Node*, std::string_view) override {
            if (pose->cambia) pose->player->play("b");
            return true;
        }
    };
    Pose() {
        auto* d = tree.root().add(std::make_unique<Dueno>("unidad"));
        d->pose = this;
        unidad = d;
        static const Picture uno{"uno.svg", 10, 10, 1}, dos{"dos.svg", 10, 10, 1};
        auto* s = unidad->add(std::make_unique<Sprite>("pic"));
        s->set_frames({&uno, &dos});
        pic = s;
        otra = unidad->add(std::make_unique<Sprite>("otra"));
        auto lib = std::make_shared<std::map<std::string, Animation>>();
        auto vista = [](Animation& an, Animation::Track t) {
            t.look_only = true;
            an.tracks.push_back(std::move(t));
            an.looks_from = 0;
        };
        Animation a{"a", 0.5, true, {}, {{0.4, "llama"}}};
        vista(a, {"pic", Property::Rotation, false, {{0.0, 0.0}, {0.25, 2.0}, {0.5, 0.0}}});
        vista(a, {"pic", Property::Frame, true, {{0.0, 0.0}, {0.3, 1.0}}});
        Animation b{"b", 1.0, true, {}, {}};
        vista(b, {"otra", Property::PositionX, false, {{0.0, 0.0}, {1.0, 10.0}}});
        Animation c{"c", 0.5, false, {}, {}};
        vista(c, {"pic", Property::Opacity, false, {{0.0, 1.0}, {0.5, 0.0}}});
        vista(c, {"pic", Property::Scale, false, {{0.0, Vec2{1, 1}}, {0.5, Vec2{3, 2}}}});
        (*lib)["a"] = a;
        (*lib)["b"] = b;
        (*lib)["c"] = c;
        player = unidad->add(std::make_unique<AnimationPlayer>("animaciones"));
        player->set_library(lib);
    }
};

}  // namespace

TEST(Looks, APictureLeftByAnAnimationThatEndsOrGivesWayStaysAsItWasLeft) {
    const struct {
        const char* caso;
        std::function<void(Pose&, int)> paso;  // what happens before frame f
    } casos[] = {
        {"a loop going round", [](Pose& p, int f) { if (f == 1) p.player->play("a"); }},
        {"another animation after it", [](Pose& p, int f) {
             if (f == 1) p.player->play("a");
             if (f == 14) p.player->play("b");
         }},
        {"another one played by its own call key", [](Pose& p, int f) {
             if (f == 1) {
                 p.cambia = true;
                 p.player->play("a");
             }
         }},
        {"a one-shot to its end", [](Pose& p, int f) { if (f == 1) p.player->play("c"); }},
        {"stopped", [](Pose& p, int f) {
             if (f == 1) p.player->play("a");
             if (f == 17) p.player->stop();
         }},
        {"its player freed", [](Pose& p, int f) {
             if (f == 1) p.player->play("c");
             if (f == 9) p.player->queue_free();
         }},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        Pose cada, tarde;
        for (int f = 1; f <= 80; ++f) {
            k.paso(cada, f);
            k.paso(tarde, f);
            cada.tree.run_frame(1);
            cada.tree.update_looks();
            tarde.tree.run_frame(1);
        }
        EXPECT_EQ(tarde.tree.state_hash(&tarde.tree.root()), cada.tree.state_hash(&cada.tree.root()));
        EXPECT_EQ(tarde.pic->rotation(), cada.pic->rotation());
        EXPECT_EQ(static_cast<Sprite*>(tarde.pic)->frame(), static_cast<Sprite*>(cada.pic)->frame());
        EXPECT_EQ(tarde.pic->opacity(), cada.pic->opacity());
        EXPECT_EQ(tarde.pic->scale(), cada.pic->scale());
        EXPECT_EQ(tarde.otra->position(), cada.otra->position());
    }
}
