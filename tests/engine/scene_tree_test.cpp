// SPDX-License-Identifier: GPL-3.0-or-later
// The scene tree's semantics: frees at the end of the frame, weak references, groups, the
// order of a frame, pause and scene switching.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "engine/nodes.hpp"
#include "engine/scene_tree.hpp"
#include "support/mundo.hpp"

using namespace engine;

namespace {

// Records what the tree asks of it, in order, into a shared log.
class Sonda : public Node {
public:
    Sonda(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log_(log) {}
    // Steps and updates are asked for here, as the node joins the tree. The tests clear the log
    // after building their nodes, so that ".ready" stays out of what they compare.
    void ready() override {
        log_->push_back(name() + ".ready");
        set_fixed_step_enabled(true);
        set_frame_update_enabled(true);
    }
    void fixed_step(double) override { log_->push_back(name() + ".fixed"); }
    void frame_update(double) override { log_->push_back(name() + ".frame"); }
    // Receives the call keys of an animation player placed under this node: a key "llamada" under
    // "s" is logged as "s.llamada". Returning true reports the call as handled.
    bool invoke(std::string_view m, Node*, std::string_view) override {
        log_->push_back(name() + "." + std::string(m));
        return true;
    }

private:
    // Not owned. The destructor does not touch it, so a test may declare the log after the tree
    // and let it go first.
    std::vector<std::string>* log_;
};

// While it is destroyed, counts the other nodes of a list that still resolve.
class Testigo : public Node {
public:
    Testigo(std::string name, const std::vector<NodeId>* watch, int* resolved)
        : Node(std::move(name)), watch_(watch), resolved_(resolved) {}
    // Runs before the base class is torn down, so id() still answers. The list also holds nodes
    // destroyed earlier, and those must not resolve either.
    ~Testigo() override {
        for (NodeId id : *watch_) {
            if (id != this->id() && resolve_node(id)) ++*resolved_;
        }
    }

private:
    // Read in the destructor, so the list and the counter must outlive the tree that owns the
    // node.
    const std::vector<NodeId>* watch_;
    int* resolved_;
};

}  // namespace

TEST(SceneTree, NothingOfAFreedSubtreeResolvesWhileItIsDestroyed) {
    // Weak references resolve without a type check, so a node whose destruction has begun
    // must never be found through one, not even from the rest of its subtree.
    std::vector<NodeId> freed, everything;
    // Declared outside the block, with the lists, because the nodes destroyed with the tree still
    // write to it.
    int resolved = 0;
    {
        SceneTree tree;
        auto make = [&](Node& parent, const char* name, std::vector<NodeId>& list) {
            // The list is passed by address, so "a" also sees the ids of "b", "c" and "d", which
            // are added after it is made.
            Node* n = parent.add(std::make_unique<Testigo>(name, &list, &resolved));
            list.push_back(n->id());
            return n;
        };
        Node* a = make(tree.root(), "a", freed);
        Node* b = make(*a, "b", freed);
        make(*b, "c", freed);
        make(*a, "d", freed);
        // This subtree watches a list of its own: it is meant to outlive the first free, and its
        // nodes would rightly resolve if those of "a" looked for them.
        Node* e = make(tree.root(), "e", everything);
        make(*e, "f", everything);
        a->queue_free();
        tree.run_frame(1);
        EXPECT_EQ(resolved, 0) << "freed at the end of a frame";
        // Shows that the free took the subtree of "a" alone, and that there is something left for
        // the tree's own destruction to test.
        EXPECT_NE(tree.find("e/f"), nullptr);
    }
    // The count is never reset, so this covers both ways of being destroyed.
    EXPECT_EQ(resolved, 0) << "destroyed with the tree";
}

TEST(SceneTree, FreeWaitsForTheEndOfTheFrameAndTakesTheSubtree) {
    SceneTree tree;
    Node* a = tree.root().add(std::make_unique<Node>("a"));
    Node* child = a->add(std::make_unique<Node>("hijo"));
    // The child is never queued itself; its reference must go empty because its parent is freed.
    NodeRef<Node> ra(a), rc(child);

    a->queue_free();
    a->queue_free();  // twice is once
    EXPECT_EQ(ra.get(), a) << "a node queued for freeing lives until the frame ends";
    EXPECT_EQ(tree.find("a/hijo"), child);
    tree.run_frame(1);
    EXPECT_EQ(ra.get(), nullptr);
    EXPECT_EQ(rc.get(), nullptr);
    EXPECT_EQ(tree.find("a"), nullptr);
}

TEST(SceneTree, WeakReferenceNeverResolvesToANodeMadeInTheFreedSlot) {
    SceneTree tree;
    Node* a = tree.root().add(std::make_unique<Node>("a"));
    NodeRef<Node> ref(a);
    // Copied while the node lives, as `a` dangles once the frame has run.
    const NodeId old = a->id();
    a->queue_free();
    tree.run_frame(1);
    // Slots are reused: make enough nodes that one lands in the old slot.
    std::vector<Node*> nuevos;
    for (int i = 0; i < 8; ++i) nuevos.push_back(tree.root().add(std::make_unique<Node>("n")));
    bool reused = false;
    for (Node* n : nuevos) reused |= n->id().slot == old.slot;
    // Guards the next check: if no new node had taken the old slot, an empty reference would prove
    // nothing about reuse.
    EXPECT_TRUE(reused);
    // The slot is occupied again, so the slot number alone cannot decide; the reference has to
    // tell the new node from the old one.
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(NodeRef<Node>().get() == nullptr);
}

TEST(SceneTree, GroupLookupListsMembersInTreeOrder) {
    SceneTree tree;
    Node* a = tree.root().add(std::make_unique<Node>("a"));
    Node* b = a->add(std::make_unique<Node>("b"));
    Node* c = tree.root().add(std::make_unique<Node>("c"));
    // Joined in the order c, b, a, the reverse of the tree's, so a list kept in order of joining
    // would fail the comparison below.
    for (Node* n : {c, b, a}) n->add_to_group("malos");
    b->add_to_group("voladores");
    EXPECT_EQ(tree.group_members("malos"), (std::vector<Node*>{a, b, c}));
    EXPECT_EQ(tree.group_members("voladores"), (std::vector<Node*>{b}));
    b->remove_from_group("malos");
    EXPECT_EQ(tree.group_members("malos"), (std::vector<Node*>{a, c}));
    // A group nobody has joined gives an empty list, not an error.
    EXPECT_TRUE(tree.group_members("nadie").empty());
}

TEST(SceneTree, PathsAddressNodesFromTheRootAndRelatively) {
    SceneTree tree;
    Node* p = tree.root().add(std::make_unique<Node>("principal"));
    Node* e = p->add(std::make_unique<Node>("escenario"));
    Node* f = e->add(std::make_unique<Node>("fulanos"));
    EXPECT_EQ(tree.find("principal/escenario/fulanos"), f);
    // The first '..' leads to "escenario" and the second to "principal".
    EXPECT_EQ(f->find("../.."), p);
    // The root is left out of the path, so the result can be handed back to the tree's find().
    EXPECT_EQ(f->path(), "principal/escenario/fulanos");
    EXPECT_EQ(tree.find("principal/nada"), nullptr);
}

TEST(SceneTree, ARequiredPartIsFoundByPathAndTypeOrItsLackNamed) {
    // Stands alone, outside a tree: require() looks only below the node it is called on.
    Node unidad("unidad");
    auto* tronco = unidad.add(std::make_unique<Sprite>("tronco"));
    tronco->add(std::make_unique<Node>("cabeza"));
    EXPECT_EQ(&unidad.require<Sprite>("tronco"), tronco);
    EXPECT_EQ(&unidad.require<Node>("tronco/cabeza"), tronco->child_named("cabeza"));
    // Two different lacks with the same message: "brazo" does not exist, while "tronco/cabeza"
    // exists but is a plain Node and not a Sprite.
    for (const char* path : {"brazo", "tronco/cabeza"}) {
        try {
            unidad.require<Sprite>(path);
            ADD_FAILURE() << path;
        } catch (const AssetError& e) {
            EXPECT_EQ(std::string(e.what()), "unidad: the template lacks '" + std::string(path) + "' of the right type");
        }
    }
}

TEST(SceneTree, OneFrameRunsInputStepsUpdateFreesInThisOrder) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* s = tree.root().add(std::make_unique<Sonda>("s", &log));
    auto* body = tree.root().add(std::make_unique<Body>("b"));
    body->add(std::make_unique<Shape>("forma"));
    auto* area = s->add(std::make_unique<Area>("zona"));
    area->add(std::make_unique<Shape>("forma"));
    area->on_enter.push_back([&](Body*) { log.push_back("area.enter"); });
    auto* t = s->add(std::make_unique<Timer>("t"));
    // One fixed step at 60 a second, so the timer runs out in every step.
    t->wait_time = 1.0 / 60.0;
    t->on_timeout.push_back([&] { log.push_back("timer"); });
    t->start();
    auto lib = std::make_shared<std::map<std::string, Animation>>();
    Animation a;
    a.name = "uno";
    a.length = 1.0;
    a.loop = true;
    // At time 0 of a loop one second long, so the call comes in the first step and is not due
    // again within this test.
    a.calls.push_back({0.0, "llamada"});
    (*lib)["uno"] = a;
    auto* player = s->add(std::make_unique<AnimationPlayer>("anim"));
    player->set_library(lib);
    player->play("uno");
    log.clear();

    // Two fixed steps and then a single frame update.
    tree.run_frame(2);
    // The first step gives "area.enter", "s.fixed", "timer" and "s.llamada". The second gives only
    // "s.fixed" and "timer", since the body is already inside the area and the call has been made.
    // "s.frame" comes once, after both.
    EXPECT_EQ(log, (std::vector<std::string>{"area.enter", "s.fixed", "timer", "s.llamada", "s.fixed", "timer", "s.frame"}));
    s->queue_free();
    tree.run_frame(1);
    EXPECT_EQ(tree.find("s"), nullptr) << "freed at the end of the frame";
}

TEST(SceneTree, NodesFreedBetweenTwoFixedStepsTakeNoSecondStep) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* s = tree.root().add(std::make_unique<Sonda>("s", &log));
    auto* t = s->add(std::make_unique<Timer>("t"));
    t->wait_time = 1.0 / 60.0;
    t->one_shot = true;
    // The timer frees its own parent, and so itself, from inside its callback; the free has to
    // wait until the callback is over.
    t->on_timeout.push_back([s] { s->queue_free(); });
    t->start();
    log.clear();
    tree.run_frame(3);
    // Three steps were asked for, but "s" is gone after the first. It gets no frame update either,
    // as that would come after the last step.
    EXPECT_EQ(log, (std::vector<std::string>{"s.fixed"}));
}

TEST(SceneTree, PauseStopsStepsTimersAnimationsAndUpdatesButNotAlwaysNodes) {
    SceneTree tree;
    std::vector<std::string> log;
    tree.root().add(std::make_unique<Sonda>("quieto", &log));
    auto* siempre = tree.root().add(std::make_unique<Sonda>("siempre", &log));
    siempre->set_pause_mode(PauseMode::Always);
    auto* t = tree.root().add(std::make_unique<Timer>("t"));
    // One second is 60 steps, the count expected to stand still during the pause.
    t->wait_time = 1.0;
    t->start();
    tree.set_paused(true);
    log.clear();
    tree.run_frame(1);
    // "quieto" logs nothing, and "siempre" gets both its step and its update.
    EXPECT_EQ(log, (std::vector<std::string>{"siempre.fixed", "siempre.frame"}));
    EXPECT_EQ(t->steps_left(), 60);
    tree.set_paused(false);
    tree.run_frame(1);
    // The count resumes from where it stood, so the paused frame is not made up for.
    EXPECT_EQ(t->steps_left(), 59);
}

TEST(SceneTree, TimersCountWholeFixedSteps) {
    SceneTree tree;
    auto* rep = tree.root().add(std::make_unique<Timer>("rep"));
    rep->wait_time = 2.0;
    auto* one = tree.root().add(std::make_unique<Timer>("one"));
    one->wait_time = 1.0;
    one->one_shot = true;
    one->free_on_timeout = true;
    std::vector<std::int64_t> rep_at, one_at;
    // Notes the frame in which the timeout comes. With one step to a frame, 2 seconds end in frame
    // 120.
    rep->on_timeout.push_back([&] { rep_at.push_back(tree.frame()); });
    one->on_timeout.push_back([&] { one_at.push_back(tree.frame()); });
    rep->start();
    one->start();
    // The timer frees itself after its timeout, so the raw pointer must not be used after the
    // loop.
    NodeRef<Timer> one_ref(one);
    // Long enough for two rounds of the repeating timer, at 120 and 240, and short of the third at
    // 360.
    for (int i = 0; i < 250; ++i) tree.run_frame(1);
    EXPECT_EQ(rep_at, (std::vector<std::int64_t>{120, 240}));
    EXPECT_EQ(one_at, (std::vector<std::int64_t>{60}));
    EXPECT_EQ(one_ref.get(), nullptr) << "a one-shot timer made on the fly goes after its timeout";
}

TEST(SceneTree, SceneSwitchWaitsForTheFrameEndAndDiscardsTheOldSceneWhole) {
    prueba::Mundo m;
    m.escena("splash");
    NodeRef<Node> viejo(m.tree.current_scene());
    NodeRef<Node> hijo(m.tree.find("splash/empezar"));
    m.tree.change_scene("eltejon");
    // The change is only a request until the frame ends; until then the old scene is still the
    // current one.
    EXPECT_EQ(m.tree.current_scene_name(), "splash");
    m.frames(1);
    EXPECT_EQ(m.tree.current_scene_name(), "eltejon");
    EXPECT_EQ(viejo.get(), nullptr);
    EXPECT_EQ(hijo.get(), nullptr);
    // The new scene is the root's only child, so the old one was removed and not just hidden
    // behind it.
    EXPECT_EQ(m.tree.root().children().size(), 1u);
    EXPECT_NE(m.tree.find("eltejon/espiral1"), nullptr);
}

TEST(SceneTree, TheGlobalPositionIsTheGlobalOriginBitForBitWithoutTheAncestorsAtTheOrigin) {
    // Turned, scaled and mirrored ancestors between ones that stand at the origin; the
    // position leaves the latter out and still comes out as the whole product does, zeros'
    // signs included (through the tree's root, which stands plain, a zero is always +0).
    SceneTree tree;
    Node* capa = tree.root().add(std::make_unique<Node>("capa"));
    Node* torre = capa->add(std::make_unique<Node>("torre"));
    torre->set_position({612.5, 318.25});
    torre->set_scale({0.3, 0.3});
    Node* quieto = torre->add(std::make_unique<Node>("quieto"));
    Node* tirador = quieto->add(std::make_unique<Node>("tirador"));
    tirador->set_position({-55, -55});
    tirador->set_rotation(0.7);
    tirador->set_scale({-1.0, 1.0});
    Node* bola = tirador->add(std::make_unique<Node>("bola"));
    // Compares the bits because == holds +0.0 and -0.0 equal and would miss a wrong sign.
    auto bits = [](Vec2 v) { return std::pair{std::bit_cast<std::uint64_t>(v.x), std::bit_cast<std::uint64_t>(v.y)}; };
    // Covers a node at the origin, ordinary offsets, one tiny enough to show a change in rounding,
    // and negative zeros.
    for (const Vec2 at : {Vec2{}, Vec2{13.125, -7.5}, Vec2{-1e-9, 0.0}, Vec2{1234.5678, 0.1}, Vec2{-0.0, -0.0}}) {
        bola->set_position(at);
        for (const Node* n : std::initializer_list<const Node*>{capa, torre, quieto, tirador, bola}) {
            EXPECT_EQ(bits(n->global_position()), bits(n->global_transform().origin())) << n->name();
        }
    }
    // Away from a tree, under a frame that does not stand plain, a zero still comes out +0.
    Node suelto("suelto");
    suelto.set_position({-0.0, 0.0});
    suelto.set_scale({-1.0, 1.0});
    Node* hijo = suelto.add(std::make_unique<Node>("hijo"));
    hijo->set_position({0.0, -1.0});
    EXPECT_EQ(bits(hijo->global_position()), bits(Vec2{0.0, -1.0}));
    // Here the two answers differ: the whole product keeps the minus sign, since -0.0 plus -0.0
    // stays -0.0, while the position above comes out as +0.0. The match bit for bit is therefore
    // promised only for nodes under a tree's root.
    EXPECT_TRUE(std::signbit(hijo->global_transform().origin().x));
}

TEST(SceneTree, TheMeanScaleOfATurnWithAnEvenScaleIsBothAxesMeasured) {
    // Turns of every size, evenly scaled (one axis measured) or not (both), against the mean of
    // the two lengths measured the long way.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> giro(-10.0, 10.0), escala(-3.0, 3.0);
    for (int i = 0; i < 2000; ++i) {
        const double s = escala(rng);
        // Of every four turns, two are even (s, s), one is mirrored (s, -s) and one has two
        // unrelated scales. The mirrored one still has axes of equal length, so a comparison of
        // the signed scales would misjudge it.
        const Vec2 scale = i % 4 == 3 ? Vec2{s, escala(rng)} : Vec2{s, i % 4 == 2 ? -s : s};
        // The outer frame scales both axes by 0.3, so it keeps an even scale even, while the
        // product adds its own rounding.
        const Transform t = Transform{0.3, 0.0, 0.0, 0.3, 612.5, 318.25} * Transform::make({13.0, -7.0}, giro(rng), scale);
        const double largo = 0.5 * (std::hypot(t.a, t.b) + std::hypot(t.c, t.d));
        // Exact equality on purpose: measuring one axis must give the very same double as
        // averaging both, not one merely close to it.
        EXPECT_EQ(t.mean_scale(), largo) << "turn " << i;
    }
}
