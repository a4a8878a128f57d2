// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/node.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/scene_tree.hpp"

namespace engine {

// Implements the scene tree's nodes, the slot table behind weak references and the digest of node
// state. A node takes a slot when built and gives it up before its parts are destroyed, so stale
// ids stop resolving. Attaching links a child to its parent first, then brings its subtree into
// the parent's tree, if there is one. Placement, visibility, draw order and pause are answered by
// walking up the parent pointers, and placement writes are stamped through moved().
constinit SlotTableHolder slot_table_holder;

// Room grows from 64 to 128, 256 and so on. realloc moves elements as raw bytes, hence the demand
// for trivially copyable types; when it fails, the old array and its size are still intact.
template <class T>
void SlotTable::Plain<T>::push_back(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (size_ == capacity_) {
        const std::size_t grown = capacity_ ? capacity_ * 2 : 64;
        T* d = static_cast<T*>(std::realloc(static_cast<void*>(data_), grown * sizeof(T)));
        if (!d) throw std::bad_alloc();
        data_ = d;
        capacity_ = grown;
    }
    data_[size_++] = v;
}

NodeId SlotTable::acquire(Node* n) {
    if (slots_.empty()) slots_.push_back({});  // slot 0 is never handed out
    std::uint32_t s;
    if (!free_slots_.empty()) {
        s = free_slots_.back();
        free_slots_.pop_back();
    } else {
        s = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& slot = slots_[s];
    slot.node = n;
    // Raised on each handout, so an id from the slot's earlier tenant no longer matches: after {5,
    // 1} is released, the next node in slot 5 gets {5, 2}.
    ++slot.generation;
    return {s, slot.generation};
}

void SlotTable::release(NodeId id) {
    // The count lets code that caches resolved nodes notice that some id may have stopped
    // resolving.
    ++releases_;
    slots_[id.slot].node = nullptr;
    free_slots_.push_back(id.slot);
}

void Hasher::bytes(const void* p, std::size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
        h_ ^= c[i];
        h_ *= 1099511628211ull;
    }
}
void Hasher::add(double v) {
    if (v == 0.0) v = 0.0;  // one digest for +0 and -0
    bytes(&v, sizeof v);
}
void Hasher::add(std::int64_t v) { bytes(&v, sizeof v); }
void Hasher::add(std::string_view s) {
    // The length goes in first so that neighbouring texts cannot run together: "ab", "c" and "a",
    // "bc" give different input.
    add(static_cast<std::int64_t>(s.size()));
    bytes(s.data(), s.size());
}

Node::Node(std::string name) : name_(std::move(name)) {
    id_ = slot_table().acquire(this);
    serial_ = slot_table().next_serial();
}

Node::~Node() {
    release_slots();    // the whole subtree stops resolving before any of it goes
    children_.clear();  // children go first
}

void Node::release_slots() {
    if (!holds_slot_) return;  // then its subtree has given up its slots too
    for (auto& c : children_) c->release_slots();
    slot_table().release(id_);
    holds_slot_ = false;
}

// Takes ownership of a child that must not be null. The parent link and the list entry are in
// place before enter_tree, so the child's ready() can already find its parent and siblings.
Node* Node::add_child(std::unique_ptr<Node> child) {
    Node* raw = child.get();
    raw->parent_ = this;
    raw->moved();
    children_.push_back(std::move(child));
    if (tree_) raw->enter_tree(tree_);
    return raw;
}

void Node::enter_tree(SceneTree* t) {
    tree_ = t;
    t->node_entered(this);
    // Children may be added by a child's ready(); walk by index.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        // A child added to this node during the loop has already entered through add_child,
        // because tree_ was set above; the test keeps its ready() from running twice.
        if (!children_[i]->tree_) children_[i]->enter_tree(t);
    }
    ready();
}

void Node::leave_tree() {
    for (auto& c : children_) c->leave_tree();
    // Called while tree_ is still set, and after the children have left.
    if (tree_) tree_->node_leaving(this);
    tree_ = nullptr;
}

// Hands ownership to the caller, or answers null when the node is not a direct child. tree_ stays
// as it is here; clearing it is leave_tree's work.
std::unique_ptr<Node> Node::detach_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    out->moved();
    return out;
}

Node* Node::child_named(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

// An empty path answers this node. Empty parts are skipped, so "a//b" equals "a/b" and a leading
// slash does not start from the root. Stepping above the root ends the walk with null.
Node* Node::find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        cur = part == ".." ? cur->parent_ : cur->child_named(part);
    }
    return const_cast<Node*>(cur);
}

std::string Node::path() const {
    // The root contributes no name, so paths start at its children.
    if (!parent_) return {};
    const std::string up = parent_->path();
    return up.empty() ? name_ : up + "/" + name_;
}

void Node::queue_free() {
    // A repeated request must not queue the node twice or count again in frees_asked_.
    if (queued_free_) return;
    queued_free_ = true;
    ++frees_asked_;
    if (tree_) tree_->queue_free(this);
}

void Node::add_to_group(std::string_view group) {
    if (!in_group(group)) groups_.emplace_back(group);
}
void Node::remove_from_group(std::string_view group) {
    std::erase_if(groups_, [&](const std::string& g) { return g == group; });
}
bool Node::in_group(std::string_view group) const {
    return std::any_of(groups_.begin(), groups_.end(), [&](const std::string& g) { return g == group; });
}

Transform Node::global_transform() const {
    Transform t = local_transform();
    // Each ancestor's frame multiplies from the left, as it applies after the frames below it.
    for (const Node* p = parent_; p; p = p->parent_) t = p->local_transform() * t;
    return t;
}

Vec2 Node::global_position() const {
    const Vec2 o = placement_without_plain_ancestors().origin();
    return {o.x + 0.0, o.y + 0.0};  // -0 + 0 is +0, and any other number stays as it is
}

// Multiplying by the frame of an ancestor that stands plain (the battlefield's layers, the
// tree's root) changes no number but a zero, whose sign it may turn; such factors are left
// out, so that they cost nothing.
Transform Node::placement_without_plain_ancestors() const {
    Transform t = local_transform();
    for (const Node* p = parent_; p; p = p->parent_) {
        if (p->plain_placement()) continue;
        t = p->local_transform() * t;
    }
    return t;
}

bool Node::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

int Node::global_draw_order() const {
    int z = 0;
    for (const Node* n = this; n; n = n->parent_) z += n->z_;
    return z;
}

void Node::set_fixed_step_enabled(bool on) {
    fixed_on_ = on;
    if (on && tree_) tree_->node_entered(this);  // registers once
}
void Node::set_frame_update_enabled(bool on) {
    frame_on_ = on;
    if (on && tree_) tree_->node_entered(this);
}

bool Node::can_process() const {
    if (!tree_ || !tree_->paused()) return true;
    // The nearest node with a mode other than Inherit decides, starting with this one: an
    // inheriting button under an Always menu runs even if the menu's parent says Stop. With
    // Inherit all the way up, the node stops.
    for (const Node* n = this; n; n = n->parent_) {
        if (n->pause_mode_ == PauseMode::Always) return true;
        if (n->pause_mode_ == PauseMode::Stop) return false;
    }
    return false;
}

// The order of these calls is part of the digest. Of the tint only the opacity enters, so
// recolouring a node leaves its digest alone.
void Node::hash_state(Hasher& h) const {
    h.add(name_);
    h.add(position_);
    h.add(scale_);
    h.add(rotation_);
    h.add(modulate_.a);
    h.add(visible_);
}

void Node::set_property(Property p, const PropertyValue& v) {
    // A value of the wrong type counts as zero instead of throwing.
    auto num = [&] { return std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0; };
    auto vec = [&] { return std::holds_alternative<Vec2>(v) ? std::get<Vec2>(v) : Vec2{}; };
    switch (p) {
        case Property::Position: position_ = vec(); break;
        case Property::PositionX: position_.x = num(); break;
        case Property::PositionY: position_.y = num(); break;
        case Property::Scale: scale_ = vec(); break;
        case Property::ScaleX: scale_.x = num(); break;
        case Property::ScaleY: scale_.y = num(); break;
        case Property::Rotation: rotation_ = num(); break;
        case Property::Opacity: modulate_.a = num(); break;
        // Goes through set_visible so that visibility_changes_ counts the switch. A number works
        // too: 0 hides, anything else shows.
        case Property::Visible: set_visible(std::holds_alternative<bool>(v) ? std::get<bool>(v) : num() != 0.0); break;
        case Property::Frame: set_frame_property(v); break;
    }
    // Runs for every property, so even an opacity change stamps the node as moved.
    moved();
}

}  // namespace engine
