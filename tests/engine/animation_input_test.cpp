// SPDX-License-Identifier: GPL-3.0-or-later
// Animations (value tracks, call keys once per cycle, restart on play), mouse input and what is
// under the pointer, and the template loader's errors.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/nodes.hpp"
#include "engine/scene_tree.hpp"
#include "engine/templates.hpp"
#include "support/mundo.hpp"

using namespace engine;

namespace {

// Stands in for the node that owns an animation player and records the method calls that the call
// keys make. Each entry pairs the tree's fixed-step count at the moment of the call with the
// method name, so tests can check both when a key fired and how often.
class Duenyo : public Node {
public:
    using Node::Node;
    std::vector<std::pair<std::int64_t, std::string>> llamadas;
    bool invoke(std::string_view m, Node*, std::string_view) override {
        // The name arrives as a view, so it is copied into a string that stays valid after the
        // call returns.
        llamadas.emplace_back(tree()->fixed_steps_run(), std::string(m));
        return true;
    }
};

// A small scene shared by the animation tests: an owner with a child node to animate and a player
// beside that child. The tree owns the nodes once they are added; the raw pointers only borrow
// them and hold as long as the tree does.
struct ConAnimacion {
    SceneTree tree;
    Duenyo* owner = nullptr;
    Node* tronco = nullptr;
    AnimationPlayer* player = nullptr;
    ConAnimacion() {
        owner = tree.root().add(std::make_unique<Duenyo>("unidad"));
        tronco = owner->add(std::make_unique<Node>("tronco"));
        // Both animations are finished and copied into the map before the player receives the
        // shared library, so play() can find them by name.
        auto lib = std::make_shared<std::map<std::string, Animation>>();
        Animation pegar;
        pegar.name = "pegar";
        pegar.length = 0.5;  // 30 steps
        pegar.loop = true;
        // Halfway through the cycle: 0.25 of 0.5 s, or 15 of its 30 steps.
        pegar.calls.push_back({0.25, "alpegar"});
        Animation morir;
        morir.name = "morir";
        morir.length = 0.5;
        // The track reaches its node by name, so "tronco" must match the child added above. Its
        // two keys fade opacity from 1 to 0 over the whole length.
        morir.tracks.push_back({"tronco", Property::Opacity, false, {{0.0, 1.0}, {0.5, 0.0}}});
        // The key sits exactly at the animation's length, the edge where a one-shot animation
        // could stop before firing it.
        morir.calls.push_back({0.5, "muereya"});
        (*lib)["pegar"] = pegar;
        (*lib)["morir"] = morir;
        player = owner->add(std::make_unique<AnimationPlayer>("animaciones"));
        player->set_library(lib);
    }
    // Advances one fixed step per frame, so n counts steps exactly and tests can stop just before
    // or just after a key.
    void steps(int n) {
        for (int i = 0; i < n; ++i) tree.run_frame(1);
    }
};

}  // namespace

TEST(Animations, LoopingCallKeyFiresOncePerCycle) {
    ConAnimacion a;
    a.player->play("pegar");
    // 95 steps hold three full cycles of 30 and a little more. The calls come at 16, 46 and 76,
    // and a fourth would be due at 106, past the end of the run.
    a.steps(95);
    std::vector<std::int64_t> at;
    for (auto& [step, m] : a.owner->llamadas) at.push_back(step);
    EXPECT_EQ(at, (std::vector<std::int64_t>{16, 46, 76}));  // 0.25 s in, then every 0.5 s
}

TEST(Animations, PlayRestartsFromTheBeginning) {
    ConAnimacion a;
    a.player->play("pegar");
    a.steps(10);
    a.player->play("pegar");
    a.steps(10);
    a.player->play("pegar");
    // 34 steps have run by now, more than enough for the call if play() merely carried on. Only 14
    // of them follow the last play(), one short of the key's 15.
    a.steps(14);
    EXPECT_TRUE(a.owner->llamadas.empty()) << "restarted before its striking frame each time";
    // Two more steps carry the last run past its key, which shows that the restarts delayed the
    // call without losing it.
    a.steps(2);
    EXPECT_EQ(a.owner->llamadas.size(), 1u);
}

TEST(Animations, ValueTracksAndTheCallAtTheEndOfAOneShotAnimation) {
    ConAnimacion a;
    a.player->play("morir");
    // 15 of 30 steps is half the fade, so linear interpolation between the keys 1.0 and 0.0 gives
    // 0.5.
    a.steps(15);
    EXPECT_NEAR(a.tronco->opacity(), 0.5, 1e-9);
    // 45 steps in all, well beyond the 30-step length. The opacity must rest on its last key, the
    // call at the end must have come once and not again, and the player must have stopped by
    // itself.
    a.steps(30);
    EXPECT_DOUBLE_EQ(a.tronco->opacity(), 0.0);
    // An assertion rather than an expectation, because the next line reads the first entry and
    // needs it to exist.
    ASSERT_EQ(a.owner->llamadas.size(), 1u);
    EXPECT_EQ(a.owner->llamadas[0].second, "muereya");
    EXPECT_FALSE(a.player->playing());
}

TEST(Input, TopmostVisibleTargetTakesTheClickAndHiddenZonesNone) {
    SceneTree tree;
    auto* abajo = tree.root().add(std::make_unique<Button>("abajo"));
    abajo->set_position({100, 100});
    auto* arriba = tree.root().add(std::make_unique<Button>("arriba"));
    arriba->set_position({120, 100});
    auto* zona = tree.root().add(std::make_unique<ClickZone>("zona"));
    zona->set_position({500, 500});
    std::vector<MouseEvent> eventos;
    zona->on_input.push_back([&](const MouseEvent& e) { eventos.push_back(e); });

    // A full click is a press and a release at the same point; buttons are checked by their press
    // count, the zone by the events it receives.
    auto click = [&](Vec2 p, MouseButton b = MouseButton::Left) {
        tree.mouse_button({b, true, p});
        tree.mouse_button({b, false, p});
    };
    // The point lies 10 from the position of each button, inside both, so only the stacking order
    // decides. With equal draw orders the later sibling, "arriba", wins.
    click({110, 100});
    EXPECT_EQ(arriba->presses(), 1);
    EXPECT_EQ(abajo->presses(), 0);
    // Raising the draw order overrides sibling order, so the same point now belongs to the earlier
    // button.
    abajo->set_draw_order(1);
    click({110, 100});
    EXPECT_EQ(abajo->presses(), 1);
    click({110, 100}, MouseButton::Right);
    EXPECT_EQ(abajo->presses(), 1) << "buttons answer the left button only";

    // Unlike a button, the zone passes on the right button too, and reports press and release as
    // separate events.
    click({510, 490}, MouseButton::Right);
    ASSERT_EQ(eventos.size(), 2u) << "press and release";
    EXPECT_EQ(eventos[0].button, MouseButton::Right);
    EXPECT_TRUE(eventos[0].pressed);
    EXPECT_EQ(eventos[0].position, (Vec2{510, 490}));
    zona->hide();
    // The event count stays at the two from before, so a hidden zone receives neither the press
    // nor the release.
    click({510, 490});
    EXPECT_EQ(eventos.size(), 2u);
    click({-5, 100});  // on the letterbox bars
    // The total of two is the one press each button got earlier; the click at x = -5 adds none.
    EXPECT_EQ(abajo->presses() + arriba->presses(), 2);
}

TEST(Input, DuringAPauseOnlyNodesThatRunAlwaysTakeClicks) {
    SceneTree tree;
    auto* normal = tree.root().add(std::make_unique<Button>("normal"));
    auto* siempre = tree.root().add(std::make_unique<Button>("siempre"));
    siempre->set_position({300, 0});
    siempre->set_pause_mode(PauseMode::Always);
    // The pause comes before any click, so the two buttons differ only in pause mode when they are
    // pressed at their own positions.
    tree.set_paused(true);
    for (Vec2 p : {Vec2{0, 0}, Vec2{300, 0}}) {
        tree.mouse_button({MouseButton::Left, true, p});
        tree.mouse_button({MouseButton::Left, false, p});
    }
    EXPECT_EQ(normal->presses(), 0);
    EXPECT_EQ(siempre->presses(), 1);
}

// The window's cursor asks the tree what is under the pointer: the answer is the target that
// a click there reaches, and none where a click reaches nothing.
TEST(Input, TheTargetUnderThePointerIsTheOneAClickWouldReach) {
    SceneTree tree;
    auto* abajo = tree.root().add(std::make_unique<Button>("abajo"));
    abajo->set_position({100, 100});
    auto* arriba = tree.root().add(std::make_unique<Button>("arriba"));
    arriba->set_position({120, 100});
    auto* zona = tree.root().add(std::make_unique<ClickZone>("zona"));
    zona->set_position({500, 500});
    // The radius of 60 puts (555, 555) outside the zone: it is 55 away on each axis, within the
    // bounding square, but about 77.8 from the centre.
    zona->radius = 60;
    int toques = 0;
    zona->on_input.push_back([&](const MouseEvent&) { ++toques; });
    auto* tapa = tree.root().add(std::make_unique<ColorRect>("tapa"));  // drawn over the zone, takes nothing
    tapa->set_position({450, 450});
    auto* siempre = tree.root().add(std::make_unique<Button>("siempre"));
    siempre->set_position({900, 100});
    siempre->set_pause_mode(PauseMode::Always);
    auto* oculto = tree.root().add(std::make_unique<Button>("oculto"));
    oculto->set_position({1300, 100});
    oculto->hide();
    auto* desvanecido = tree.root().add(std::make_unique<Button>("desvanecido"));
    desvanecido->set_position({1500, 100});
    // Opacity 0 is set here in contrast to hide() on the button before it: the faded button
    // remains a target, the hidden one does not.
    desvanecido->set_opacity(0.0);
    Node* caja = tree.root().add(std::make_unique<Node>("caja"));
    auto* dentro = caja->add(std::make_unique<Button>("dentro"));
    dentro->set_position({1500, 900});

    // Every button in the scene belongs in this list, because a press on one left out would go
    // unnoticed by the check below. The zone has no press count and is followed through toques.
    const std::vector<Button*> botones{abajo, arriba, siempre, oculto, desvanecido, dentro};
    // Clicks at p and says which target took the click.
    auto pulsado = [&](Vec2 p) -> MouseTarget* {
        std::vector<int> antes;
        for (auto* b : botones) antes.push_back(b->presses());
        const int toques_antes = toques;
        tree.mouse_button({MouseButton::Left, true, p});
        tree.mouse_button({MouseButton::Left, false, p});
        // Tests for a difference and not for one more, since a single click can reach the zone's
        // handler twice, for press and release.
        MouseTarget* quien = toques != toques_antes ? zona : nullptr;
        for (std::size_t i = 0; i < botones.size(); ++i) {
            if (botones[i]->presses() != antes[i]) {
                // A candidate already found means that two targets took the same click, which
                // fails the test even if the last one found is the expected one.
                EXPECT_EQ(quien, nullptr) << "one click, one target";
                quien = botones[i];
            }
        }
        return quien;
    };
    struct Caso {
        const char* caso;
        Vec2 p;
        MouseTarget* espera;
    };
    auto comprueba = [&](std::initializer_list<Caso> casos) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.caso);
            // The lookup and the click are each held against the same expected target, so a
            // mismatch shows which of the two went wrong.
            EXPECT_EQ(tree.target_at(c.p), c.espera);
            EXPECT_EQ(pulsado(c.p), c.espera);
        }
    };
    comprueba({
        {"two buttons overlap: the later sibling is on top", {110, 100}, arriba},
        {"only the lower one there", {55, 100}, abajo},
        {"a round zone, under a rectangle that takes nothing", {510, 490}, zona},
        {"a round zone's corner is outside it", {555, 555}, nullptr},
        {"a hidden button", {1300, 100}, nullptr},
        {"a fully faded button", {1500, 100}, desvanecido},
        {"a button inside a container", {1500, 900}, dentro},
        {"empty ground", {700, 800}, nullptr},
        {"the letterbox bar left of the screen", {-5, 100}, nullptr},
        {"the bar below the screen", {1500, 1080}, nullptr},
    });
    abajo->set_draw_order(1);
    // Only the container is hidden; the button inside keeps its own setting, so the second case
    // below tests that visibility is inherited.
    caja->hide();
    comprueba({
        {"a higher draw order puts the lower one on top", {110, 100}, abajo},
        {"a button in a hidden container", {1500, 900}, nullptr},
    });
    // The draw order set above still holds. The first point lies over two buttons that both stop,
    // so the click must not fall through from one to the other.
    tree.set_paused(true);
    comprueba({
        {"paused: a button that stops", {110, 100}, nullptr},
        {"paused: a zone that stops", {510, 490}, nullptr},
        {"paused: a button that runs always", {900, 100}, siempre},
    });
}

namespace {

// Keeps the colour of every rectangle drawn, in drawing order, and the discs.
struct Apuntador : Renderer {
    std::vector<Color> rects;
    struct Disco {
        Vec2 centre;
        double radius;
        Color color;
    };
    std::vector<Disco> discs;
    std::string drawn;  // "r" for each rectangle and "c" for each disc, in order
    std::vector<Color> pictures;  // the colours pictures were drawn with, "p" in drawn
    std::vector<Color> added;     // and those added as a light, "a"
    void draw_picture(const Picture&, const Transform&, const Color& c) override {
        pictures.push_back(c);
        drawn += 'p';
    }
    void draw_picture_added(const Picture&, const Transform&, const Color& c) override {
        added.push_back(c);
        drawn += 'a';
    }
    void draw_rect(Vec2, const Transform&, const Color& c) override {
        rects.push_back(c);
        drawn += 'r';
    }
    void draw_circle(double radius, const Transform& t, const Color& c) override {
        // Stores the disc as it lands on the screen. The root of the determinant is the length
        // scale: at scale 1.5 the determinant is 2.25, its root 1.5, and a radius of 40 becomes
        // 60. The absolute value keeps the root defined for a mirrored transform, whose
        // determinant is negative.
        discs.push_back({t.apply({0, 0}), radius * std::sqrt(std::abs(t.determinant())), c});
        drawn += 'c';
    }
    // Text leaves no mark in the record, so a button's label does not change the expected strings.
    void draw_text(std::string_view, const TextStyle&, const Transform&, const Color&) override {}
};

// What the tree draws with the pointer at `p`, the button under it held down if asked (and
// released away from it afterwards, so that nothing is pressed).
Apuntador pinta(SceneTree& tree, Vec2 p, bool held) {
    // The order matters: the motion sets what is under the pointer, the press must still be held
    // while the tree draws, and the release comes only after the drawing has been recorded.
    tree.mouse_motion(p);
    if (held) tree.mouse_button({MouseButton::Left, true, p});
    Apuntador r;
    tree.draw(r);
    if (held) tree.mouse_button({MouseButton::Left, false, {-500, -500}});
    return r;
}

}  // namespace

// Two overlapping buttons, "a" before "b" among the container's children: the click goes to
// the one drawn on top, and that is also the one the tree draws last.
TEST(Input, TheClickGoesToTheButtonDrawnOnTop) {
    // Each row gives the buttons' heights and draw orders and names the winner. All heights are
    // 100 or 140, so a click at y = 120 is 20 from both buttons and the rules alone decide.
    const struct {
        const char* caso;
        bool y_sort;
        double y_a, y_b;
        int z_a, z_b;
        const char* gana;
    } casos[] = {
        {"y-sorted: lower on the screen, though earlier", true, 140, 100, 0, 0, "a"},
        {"y-sorted: higher on the screen, though later", true, 100, 140, 0, 0, "b"},
        {"y-sorted: a higher draw order beats the sort", true, 100, 140, 1, 0, "a"},
        {"higher draw order, though earlier", false, 100, 100, 1, 0, "a"},
        {"equal draw order: the later sibling", false, 140, 100, 0, 0, "b"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        SceneTree tree;
        auto* caja = tree.root().add(std::make_unique<Node>("caja"));
        caja->set_y_sort(c.y_sort);
        auto boton = [&](const char* nombre, double y, int z, double rojo) {
            auto* b = caja->add(std::make_unique<Button>(nombre));
            b->set_position({100, y});
            b->set_draw_order(z);
            // The red value tells the two faces apart in the recorded colours. 0.25 and 0.75 are
            // exact in binary, so they can be compared without a tolerance.
            b->add(std::make_unique<ColorRect>("cara"))->color = {rojo, 0.0, 0.0, 1.0};
            return b;
        };
        Button* a = boton("a", c.y_a, c.z_a, 0.25);
        Button* b = boton("b", c.y_b, c.z_b, 0.75);
        tree.mouse_button({MouseButton::Left, true, {100, 120}});
        tree.mouse_button({MouseButton::Left, false, {100, 120}});
        Button* gana = std::string_view(c.gana) == "a" ? a : b;
        EXPECT_EQ(gana->presses(), 1);
        // Together with the line above, a total of one proves that the losing button was not
        // pressed.
        EXPECT_EQ(a->presses() + b->presses(), 1);

        Apuntador r;
        tree.draw(r);
        std::vector<double> caras;
        for (const Color& col : r.rects) {
            if (col.a == 1.0) caras.push_back(col.r);  // not the hover highlight
        }
        // Stops the test unless both faces were drawn; otherwise the last one would prove nothing
        // about the order.
        ASSERT_EQ(caras.size(), 2u);
        EXPECT_EQ(caras.back(), gana == a ? 0.25 : 0.75) << "drawn last";
    }
}

// One button lights up, the one a click would reach, over its look and in its own shape: a
// disc over a round button, lighter under the pointer and darker while held. The square
// button under it (as a slot under its build menu), whose look has no picture, takes the
// click where the disc is not but shows no square light.
TEST(Input, ARoundButtonLightsUpAsADiscOverItsLook) {
    SceneTree tree;
    auto* debajo = tree.root().add(std::make_unique<Button>("debajo"));
    // At 200 by 200 and with the same centre, this button reaches 100 to each side, so it
    // surrounds the round one, whose radius on screen is 60.
    debajo->size = {200, 200};
    debajo->set_position({200, 100});
    auto* b = tree.root().add(std::make_unique<Button>("redondo"));
    b->radius = 40.0;
    b->set_position({200, 100});
    // The scale makes the drawn radius differ from the one set, so the test notices if the disc or
    // the hit area ignores it.
    b->set_scale({1.5, 1.5});
    auto* cara = b->add(std::make_unique<ColorRect>("cara"));  // its look
    cara->color = {0.5, 0.5, 0.5, 1.0};
    // Offsets from the centre (200, 100) decide the rows: (230, 110) is about 32 away and inside
    // the 60, while (255, 155) is about 78 away and falls to the button below. The "r" in every
    // row is the round button's look, which is drawn whether it is lit or not.
    const struct {
        const char* caso;
        Vec2 pointer;
        bool held;
        std::string drawn;  // in order: r rectangle, c disc
        double alpha;
    } casos[] = {
        {"pointer over it", {230, 110}, false, "rc", 0.18},
        {"held", {200, 100}, true, "rc", 0.25},
        {"pointer in the corner of its box, outside the circle", {255, 155}, false, "r", 0.0},
        {"pointer off both", {500, 500}, false, "r", 0.0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const Apuntador r = pinta(tree, c.pointer, c.held);
        EXPECT_EQ(r.drawn, c.drawn);
        if (c.drawn == "rc") {
            EXPECT_NEAR(r.discs[0].centre.x, 200, 1e-9);
            EXPECT_NEAR(r.discs[0].centre.y, 100, 1e-9);
            // 40 times the scale of 1.5.
            EXPECT_NEAR(r.discs[0].radius, 60, 1e-9);
            EXPECT_NEAR(r.discs[0].color.a, c.alpha, 1e-9);
        }
        // The x of 400 only separates the row off both buttons from the rest. Among the others, a
        // drawn disc means that the round button is the target, and no disc means the square one
        // is.
        EXPECT_EQ(tree.target_at(c.pointer), c.pointer.x < 400 ? static_cast<MouseTarget*>(c.drawn == "rc" ? b : debajo) : nullptr);
    }
    EXPECT_EQ(b->presses() + debajo->presses(), 0) << "released outside: no press";
}

// A rectangular button lights in the shape of its look's picture, never as a square: the
// picture once more, its colours added under the pointer and darkened while it is held.
TEST(Input, ARectangularButtonLightsInItsPicturesShape) {
    SceneTree tree;
    const Picture dibujo{"largo.svg", 380, 110};
    auto* b = tree.root().add(std::make_unique<Button>("largo"));
    // The same size as the picture, so the button reaches 190 to each side and 55 up and down;
    // (1100, 800) is 140 and 10 from the centre, hence inside.
    b->size = {380, 110};
    b->set_position({960, 790});
    b->add(std::make_unique<Sprite>("dibujo"))->set_picture(&dibujo);
    b->add(std::make_unique<Label>("texto"))->set_text("Empezar");
    const struct {
        const char* caso;
        Vec2 pointer;
        bool held;
        // The first "p" is the look itself. Under the pointer an "a" follows, the picture added as
        // light; while held, a second "p" follows, the darkening copy.
        std::string drawn;
    } casos[] = {
        {"pointer over it", {1100, 800}, false, "pa"},
        {"held", {960, 790}, true, "pp"},
        {"pointer off it", {100, 100}, false, "p"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const Apuntador r = pinta(tree, c.pointer, c.held);
        EXPECT_EQ(r.drawn, c.drawn) << "no rectangle, no disc";
        if (c.held) {
            // The last picture is the one laid over the look. Opaque white would give a sum of 2,
            // so a sum below 1 means a dark or thin colour.
            EXPECT_LT(r.pictures.back().r + r.pictures.back().a, 1.0) << "darker";
        }
        if (!r.added.empty()) {
            // Adding a colour with no red would leave the red of the look unchanged, so the light
            // must have some.
            EXPECT_GT(r.added.back().r, 0.0) << "lighter";
        }
    }
}

TEST(Input, AFullyFadedButtonStillTakesClicks) {
    SceneTree tree;
    auto* abajo = tree.root().add(std::make_unique<Button>("abajo"));
    auto* encima = tree.root().add(std::make_unique<Button>("encima"));
    // Both buttons stay at the default position and the faded one is the later sibling, so it is
    // on top. It takes the click and shields the one below, although nothing of it can be seen.
    encima->set_opacity(0.0);
    tree.mouse_button({MouseButton::Left, true, {0, 0}});
    tree.mouse_button({MouseButton::Left, false, {0, 0}});
    EXPECT_EQ(encima->presses(), 1);
    EXPECT_EQ(abajo->presses(), 0);
}

// A broken template stops loading with the file and what is wrong.
TEST(Templates, ErrorsNameTheFileAndTheField) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time from writing to each other's
    // directory.
    const fs::path dir = fs::temp_directory_path() / ("atalaya_plantillas_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    // Each row is a whole template with one mistake and a part of the message it must cause. In
    // the first, the line break puts the fault on the second line, hence "x.json:2".
    const struct {
        const char* text;
        const char* expected;
    } casos[] = {
        {"{\"root\": {\"name\": \"x\",\n \"children\": [ }", "x.json:2: malformed JSON"},
        {"{\"root\": {\"name\": \"x\", \"type\": \"cohete\"}}", "field 'type' names no node type"},
        {"{\"root\": {\"name\": \"x\", \"logic\": \"nadie\"}}", "names no kind the game knows"},
        {"{\"root\": {\"name\": \"x\", \"type\": \"sprite\", \"picture\": \"no_existe.svg\"}}", "no_existe.svg: missing"},
        {"{\"root\": {\"name\": \"x\", \"position\": [1]}}", "field 'position' must be [x, y]"},
        {"{\"root\": {\"name\": \"x\", \"type\": \"label\", \"font\": \"gotica\"}}", "field 'font' must be \"body\" or \"display\""},
        {"{\"root\": {\"name\": \"x\", \"children\": [{\"name\": \"a\", \"type\": \"animations\", \"animations\": "
         "{\"morir\": {\"tracks\": [{\"node\": \"polvo\", \"property\": \"opacity\", \"keys\": [[0, 1]]}]}}}]}}",
         "animation 'morir' has a track for node 'polvo', which is missing"},
        {"{\"root\": {\"name\": \"x\", \"logic\": \"splash\", \"children\": [{\"name\": \"b\", \"type\": \"button\", \"on_press\": \"vuela\"}]}}",
         "kind 'splash' has no method 'vuela'"},
    };
    for (const auto& c : casos) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the library reads it. Each round overwrites the previous template.
        std::ofstream(dir / "scenes" / "x.json") << c.text;
        LogicRegistry reg;
        prueba::Mundo m;  // for the game's registry
        // A new library for each case, so nothing loaded from an earlier x.json can answer for
        // this one.
        TemplateLibrary lib(dir, m.registry);
        try {
            lib.get("x");
            // Reached only if get() accepts the broken template; it records the failure and lets
            // the remaining cases run.
            ADD_FAILURE() << "loaded: " << c.text;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            // Checked apart from the expected text, because most rows do not mention the file, and
            // the one about the missing picture names a different one.
            EXPECT_NE(std::string(e.what()).find("x.json"), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
}

TEST(Templates, EveryTemplateOfTheGameLoads) {
    prueba::Mundo m;
    // An exception of any type fails this, so a mistake in one of the game's own templates shows
    // up here and not first when its scene is opened.
    EXPECT_NO_THROW(m.library.load_all());
}
