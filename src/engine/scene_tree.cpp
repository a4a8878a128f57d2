// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/scene_tree.hpp"

#include <algorithm>

#include "engine/nodes.hpp"
#include "engine/templates.hpp"

namespace engine {

namespace {

// How many turns ahead a walk over one of the tree's lists asks for a node's memory.
constexpr std::size_t kAhead = 32;

}  // namespace

// Buffers reused from frame to frame.
struct SceneTree::Scratch {
    // Every visible node in drawing order (fully transparent ones included, for picking).
    struct DrawItem {
        Node* node;
        Transform t;
        Color tint;
        int z;
        std::size_t order;
    };
    std::vector<DrawItem> draw_items;
    std::vector<std::unique_ptr<Node>> graveyard;
};

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")), scratch_(std::make_unique<Scratch>()) {
    root_->tree_ = this;
}

SceneTree::~SceneTree() {
    // Nodes are destroyed without leave hooks: the whole world goes at once.
    root_.reset();
}

void SceneTree::node_entered(Node* n) {
    if (n->fixed_on_ && !n->in_fixed_list_) {
        n->in_fixed_list_ = true;
        fixed_nodes_.push_back(n);
    }
    if (n->frame_on_ && !n->in_frame_list_) {
        n->in_frame_list_ = true;
        frame_nodes_.push_back(n);
    }
    if (n->tree_ != this || n->in_kind_list_) return;
    // Kind lists: registered once, on entering.
    n->in_kind_list_ = true;
    switch (n->engine_kind()) {
        case Node::EngineKind::Timer: timers_.push_back(static_cast<Timer*>(n)); break;
        case Node::EngineKind::AnimationPlayer: players_.push_back(static_cast<AnimationPlayer*>(n)); break;
        case Node::EngineKind::Area: areas_.push_back(static_cast<Area*>(n)); break;
        case Node::EngineKind::Body: bodies_.push_back(static_cast<Body*>(n)); break;
        case Node::EngineKind::Other: break;
    }
}

void SceneTree::node_leaving(Node* n) {
    n->exiting_tree();
    lists_dirty_ = true;
}

void SceneTree::queue_free(Node* n) { free_queue_.push_back(n->id()); }

void SceneTree::body_leaving(Body* b, const Node* freeing_root) {
    if (!overlaps_.may_hold(b->id())) return;
    for (Area* a : areas_) {
        if (!a || !a->overlaps(b)) continue;
        // An area that goes in the same free reports nothing to its dying owner.
        bool same = false;
        for (const Node* p = a; p; p = p->parent()) {
            if (p == freeing_root || p->is_queued_for_deletion()) { same = true; break; }
        }
        overlaps_.let_go(b->id(), std::erase_if(a->inside_, [&](const Area::Inside& i) { return i.body == b->id(); }));
        if (!same) a->report_exit(b);
    }
}

void SceneTree::free_now(Node* n) {
    // Bodies in the subtree leave the areas that hold them, while still whole.
    std::vector<Node*> stack{n};
    while (!stack.empty()) {
        Node* cur = stack.back();
        stack.pop_back();
        if (Body* b = cur->as_body()) body_leaving(b, n);
        for (const auto& c : cur->children()) stack.push_back(c.get());
    }
    n->leave_tree();
    if (Node* p = n->parent()) {
        if (auto owned = p->detach_child(n)) scratch_->graveyard.push_back(std::move(owned));
    }
}

void SceneTree::free_queued() {
    while (!free_queue_.empty()) {
        std::vector<NodeId> batch;
        batch.swap(free_queue_);
        for (NodeId id : batch) {
            Node* n = resolve_node(id);
            if (!n || !n->in_tree()) continue;  // gone already, or inside a subtree freed before
            free_now(n);
        }
    }
}

void SceneTree::flush_frees() {
    free_queued();
    drop_freed();
    if (!pending_scene_.empty()) {
        std::string next;
        next.swap(pending_scene_);
        set_scene_now(next);
    }
}

void SceneTree::drop_freed() {
    if (lists_dirty_) {
        auto gone = [this](Node* n) { return n == nullptr || n->tree_ != this; };
        std::erase_if(fixed_nodes_, [&](Node* n) {
            if (gone(n) || !n->fixed_on_) { if (!gone(n)) n->in_fixed_list_ = false; return true; }
            return false;
        });
        std::erase_if(frame_nodes_, [&](Node* n) {
            if (gone(n) || !n->frame_on_) { if (!gone(n)) n->in_frame_list_ = false; return true; }
            return false;
        });
        std::erase_if(timers_, [&](Timer* t) { return gone(t); });
        std::erase_if(players_, [&](AnimationPlayer* p) { return gone(p); });
        if (std::erase_if(areas_, [&](Area* a) {
                if (a && gone(a)) overlaps_.let_go(*a);  // what it held goes with it
                return gone(a);
            })) {
            ++areas_compacted_;
        }
        if (std::erase_if(bodies_, [&](Body* b) { return gone(b); })) ++bodies_compacted_;
        lists_dirty_ = false;
    }
    // Nothing freed resolves any more before the first of it is destroyed.
    for (auto& n : scratch_->graveyard) n->release_slots();
    scratch_->graveyard.clear();
}

void SceneTree::fixed_step() {
    if (paused_) {
        // Only nodes that run while paused take their steps.
        for (std::size_t i = 0, n = fixed_nodes_.size(); i < n; ++i) {
            Node* node = fixed_nodes_[i];
            if (node && node->fixed_on_ && node->tree_ == this && node->can_process()) node->fixed_step(kFixedStep);
        }
        for (std::size_t i = 0, n = timers_.size(); i < n; ++i) {
            if (timers_[i] && timers_[i]->tree_ == this && timers_[i]->can_process()) timers_[i]->advance();
        }
        for (std::size_t i = 0, n = players_.size(); i < n; ++i) {
            if (players_[i] && players_[i]->tree_ == this && players_[i]->can_process()) players_[i]->advance(kFixedStep);
        }
        return;
    }
    ++steps_;
    overlaps_.run(*this, areas_, areas_compacted_, bodies_, bodies_compacted_);
    // Each list asks for the memory of the nodes a few turns ahead, so that a crowd too
    // large for the caches is read while the nodes before it run (the lists are walked in the
    // order the nodes were made, which the node pool keeps in memory too). The fixed steps
    // ask in two stages: the node, then what its step reads beyond its own fields.
    for (std::size_t i = 0, n = fixed_nodes_.size(); i < n; ++i) {
        if (i + 2 * kAhead < n && fixed_nodes_[i + 2 * kAhead]) fixed_nodes_[i + 2 * kAhead]->prefetch();
        if (i + kAhead < n && fixed_nodes_[i + kAhead]) fixed_nodes_[i + kAhead]->prefetch_step();
        Node* node = fixed_nodes_[i];
        if (node && node->fixed_on_ && node->tree_ == this) node->fixed_step(kFixedStep);
    }
    for (std::size_t i = 0, n = timers_.size(); i < n; ++i) {
        if (i + kAhead < n && timers_[i + kAhead]) timers_[i + kAhead]->prefetch();
        if (timers_[i] && timers_[i]->tree_ == this) timers_[i]->advance();
    }
    for (std::size_t i = 0, n = players_.size(); i < n; ++i) {
        if (i + 3 * kAhead < n && players_[i + 3 * kAhead]) players_[i + 3 * kAhead]->prefetch();
        if (i + 2 * kAhead < n && players_[i + 2 * kAhead]) players_[i + 2 * kAhead]->prefetch_pistas();
        if (i + kAhead < n && players_[i + kAhead]) players_[i + kAhead]->prefetch_tracks();
        if (players_[i] && players_[i]->tree_ == this) players_[i]->advance(kFixedStep);
    }
}

void SceneTree::frame_update(double dt) {
    for (std::size_t i = 0, n = frame_nodes_.size(); i < n; ++i) {
        Node* node = frame_nodes_[i];
        if (node && node->frame_on_ && node->tree_ == this && node->can_process()) node->frame_update(dt);
    }
}

void SceneTree::begin_frame() {
    if (frame_begun_) return;
    frame_begun_ = true;
    ++frame_;
}

void SceneTree::run_frame(int fixed_steps, double frame_dt) {
    begin_frame();
    frame_begun_ = false;
    for (int i = 0; i < fixed_steps; ++i) {
        fixed_step();
        if (i + 1 < fixed_steps) flush_frees();
    }
    frame_update(frame_dt);
    flush_frees();
}

std::vector<Node*> SceneTree::group_members(std::string_view group) const {
    std::vector<Node*> out;
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->in_group(group)) out.push_back(n);
        const auto& ch = n->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

Node* SceneTree::current_scene() const { return resolve_node(scene_id_); }

void SceneTree::set_scene_now(const std::string& name) {
    if (!templates_) throw AssetError("no template library to load scene " + name);
    auto scene = templates_->instantiate(name);  // may throw: the old scene stays as it was
    if (Node* old = current_scene()) {
        old->queue_free();
        free_queued();
        drop_freed();
    }
    paused_ = false;
    frames_per_display_ = 1;
    pressed_ = {};
    scene_name_ = name;
    scene_id_ = scene->id();
    trace("scene", name);
    root_->add_child(std::move(scene));
}

void SceneTree::change_scene(const std::string& name) { pending_scene_ = name; }

namespace {

// Every node below `from`, in tree order, collected first so that what a handler changes in
// the tree does not disturb the walk (frees wait for the end of the frame anyway).
std::vector<NodeId> all_below(const Node* from) {
    std::vector<NodeId> out;
    if (!from) return out;
    std::vector<const Node*> stack{from};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        out.push_back(n->id());
        const auto& ch = n->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

}  // namespace

void SceneTree::key_pressed(std::string_view key) {
    for (NodeId id : all_below(current_scene())) {
        if (Node* n = resolve_node(id)) n->key_input(key);
    }
}

void SceneTree::focus(bool focused) {
    for (NodeId id : all_below(current_scene())) {
        if (Node* n = resolve_node(id)) n->focus_changed(focused);
    }
}

MouseTarget* SceneTree::target_at(Vec2 p) {
    if (!(p.x >= 0 && p.y >= 0 && p.x < screen_size().x && p.y < screen_size().y)) return nullptr;
    // The topmost target under the pointer is the last one drawn there; opacity does not
    // matter, so a fully faded button still takes clicks.
    update_looks();
    build_draw_list();
    return drawn_target_at(p);
}

void SceneTree::mouse_button(const MouseEvent& e) {
    pointer_ = e.position;
    MouseTarget* top = target_at(e.position);
    Node* held = resolve_node(pressed_);
    if (e.pressed) {
        if (top) {
            if (dynamic_cast<Button*>(top)) pressed_ = top->id();
            top->mouse_event(e);
        }
        return;
    }
    pressed_ = {};
    if (auto* b = dynamic_cast<Button*>(held)) {
        MouseEvent r = e;
        r.inside = top == b;
        b->mouse_event(r);
        if (top == b) return;
    }
    if (top && !dynamic_cast<Button*>(top)) top->mouse_event(e);
}

MouseTarget* SceneTree::drawn_target_at(Vec2 p) const {
    const auto& items = scratch_->draw_items;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* t = dynamic_cast<MouseTarget*>(it->node);
        if (t && t->can_process() && t->contains(p)) return t;
    }
    return nullptr;
}

void SceneTree::build_draw_list() {
    Scratch& s = *scratch_;
    s.draw_items.clear();
    struct Frame {
        Node* n;
        Transform parent;
        Color tint;
        int z;
    };
    std::vector<Frame> stack{{root_.get(), Transform{}, Color{}, 0}};
    std::size_t order = 0;
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        if (!f.n->visible()) continue;
        const Transform t = f.parent * f.n->local_transform();
        const Color tint = f.tint * f.n->tint();
        const int z = f.z + f.n->draw_order();
        s.draw_items.push_back({f.n, t, tint, z, order++});
        const auto& ch = f.n->children();
        if (f.n->y_sort()) {
            std::vector<Node*> sorted;
            sorted.reserve(ch.size());
            for (const auto& c : ch) sorted.push_back(c.get());
            std::stable_sort(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) { return a->position().y < b->position().y; });
            for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) stack.push_back({*it, t, tint, z});
        } else {
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back({it->get(), t, tint, z});
        }
    }
    std::stable_sort(s.draw_items.begin(), s.draw_items.end(),
                     [](const Scratch::DrawItem& a, const Scratch::DrawItem& b) { return a.z < b.z; });
}

void SceneTree::update_looks() const {
    for (AnimationPlayer* p : players_) {
        if (p && p->tree_ == this) p->update_looks();
    }
}

void SceneTree::draw(Renderer& r) {
    update_looks();
    build_draw_list();
    const auto& items = scratch_->draw_items;
    // One button lights up: the one held, or else the one a click would reach. Its light
    // goes over its own look, right after the last of its descendants drawn with it.
    const auto* held = dynamic_cast<const Button*>(pressed_node());
    const Vec2 p = pointer_;
    const bool on_screen = p.x >= 0 && p.y >= 0 && p.x < screen_size().x && p.y < screen_size().y;
    const Button* lit = held ? held : on_screen ? dynamic_cast<const Button*>(drawn_target_at(p)) : nullptr;
    const Scratch::DrawItem* lit_item = nullptr;
    std::size_t lit_from = 0;
    auto within_lit = [&](const Node* n) {
        for (; n; n = n->parent()) {
            if (n == lit) return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        if (item.tint.a > 0.0) item.node->draw(r, item.t, item.tint);
        if (!lit) continue;
        if (item.node == lit) {
            lit_item = &item;
            lit_from = i;
        }
        if (lit_item && (i + 1 == items.size() || !within_lit(items[i + 1].node))) {
            if (lit_item->tint.a > 0.0 && lit->radius > 0.0) {
                lit->draw_highlight(r, lit_item->t, lit_item->tint, lit == held);
            } else if (lit_item->tint.a > 0.0) {
                for (std::size_t k = lit_from; k <= i; ++k) {
                    const auto* s = dynamic_cast<const Sprite*>(items[k].node);
                    if (s && items[k].tint.a > 0.0) s->draw_lit(r, items[k].t, items[k].tint, lit == held);
                }
            }
            lit = nullptr;
        }
    }
}

std::uint64_t SceneTree::state_hash(const Node* from) const {
    if (!from) from = current_scene();
    Hasher h;
    if (!from) return h.value();
    update_looks();
    std::vector<const Node*> stack{from};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (!n->in_digest()) continue;
        n->hash_state(h);
        const auto& ch = n->children();
        h.add(static_cast<std::int64_t>(ch.size()));
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
    return h.value();
}

}  // namespace engine
