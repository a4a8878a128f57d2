// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scene tree's element.
//
// A Node has a name, owned children, groups, a 2D placement (position, scale, rotation),
// a look (visibility, opacity, tint, draw order) and hooks that the tree calls: ready() when
// it enters a tree, fixed_step() 60 times a second, frame_update() once per displayed frame.
// Nodes are freed only at the end of a frame (queue_free), so a pointer obtained during a
// frame stays valid until that frame ends; anything kept longer is a NodeRef.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/asset_error.hpp"
#include "engine/math.hpp"
#include "engine/pool.hpp"

namespace engine {

class SceneTree;
class Node;
class Body;
class Renderer;

// Identity of a node: a slot in a process-wide table plus the slot's generation, so that a
// reference to a freed node never resolves, even after its slot has been reused.
struct NodeId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    constexpr bool operator==(const NodeId&) const = default;
    constexpr bool empty() const { return generation == 0; }
};

// The process-wide slot table behind NodeId. Slots are reused; generations never are. A node
// gives up its slot before any part of it is destroyed (see Node::release_slots), so a slot
// never answers a node that is half gone.
class SlotTable {
public:
    NodeId acquire(Node* n);
    void release(NodeId id);
    Node* resolve(NodeId id) const {
        if (id.slot >= slots_.size()) return nullptr;  // slot 0 holds generation 0, never handed out
        const Slot& s = slots_[id.slot];
        return s.generation == id.generation ? s.node : nullptr;
    }
    std::uint64_t next_serial() { return next_serial_++; }
    // How many slots have been given up so far. While it stays the same, every id resolves
    // to what it resolved to before, so a node found then may be used without asking again.
    std::uint64_t releases() const { return releases_; }

private:
    struct Slot {
        Node* node = nullptr;
        std::uint32_t generation = 0;
    };
    // A growing array of plain values that starts empty at compile time on every standard
    // library (not every one makes std::vector's constructor constexpr); never freed, as the
    // table is never destroyed.
    template <class T>
    class Plain {
    public:
        constexpr Plain() = default;
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        T& operator[](std::size_t i) { return data_[i]; }
        const T& operator[](std::size_t i) const { return data_[i]; }
        T& back() { return data_[size_ - 1]; }
        void pop_back() { --size_; }
        void push_back(const T& v);

    private:
        T* data_ = nullptr;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };
    Plain<Slot> slots_;  // starts empty, so that the table needs no start-up code
    Plain<std::uint32_t> free_slots_;
    std::uint64_t next_serial_ = 1;
    std::uint64_t releases_ = 0;
};
// Built at compile time and never destroyed, so that nodes may be made and freed at any time
// of the program's start and end.
union SlotTableHolder {
    SlotTable table;
    constexpr SlotTableHolder() : table() {}
    ~SlotTableHolder() {}
};
extern constinit SlotTableHolder slot_table_holder;
inline SlotTable& slot_table() { return slot_table_holder.table; }

// Resolves an id to its live node, or nullptr once the node has been freed.
inline Node* resolve_node(NodeId id) { return id.empty() ? nullptr : slot_table().resolve(id); }

// A weak reference: never keeps its node alive, and get() answers nullptr after the free.
template <class T>
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(std::nullptr_t) {}
    NodeRef(const T* n);  // defined below Node
    T* get() const;
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    bool empty() const { return id_.empty(); }
    void reset() { id_ = {}; }
    NodeId id() const { return id_; }
    bool operator==(const NodeRef& o) const { return id_ == o.id_; }

private:
    NodeId id_;
};

// FNV-1a digest of battle state, fed by every node's hash_state().
class Hasher {
public:
    void bytes(const void* p, std::size_t n);
    void add(double v);
    void add(std::int64_t v);
    void add(int v) { add(static_cast<std::int64_t>(v)); }
    void add(bool v) { add(static_cast<std::int64_t>(v)); }
    void add(std::string_view s);
    void add(Vec2 v) { add(v.x); add(v.y); }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

// Properties that animation tracks and templates can set by name.
enum class Property { Position, PositionX, PositionY, Scale, ScaleX, ScaleY, Rotation, Opacity, Visible, Frame };

// A node's own fields that properties set, as bits, so that a set of them fits one number.
namespace field {
inline constexpr unsigned kX = 1, kY = 2, kScaleX = 4, kScaleY = 8, kRotation = 16, kOpacity = 32, kVisible = 64, kFrame = 128;
inline constexpr unsigned kScale = kScaleX | kScaleY;
inline constexpr unsigned kAll = 255;
}  // namespace field
// The fields that setting `p` writes.
constexpr unsigned fields_of(Property p) {
    switch (p) {
        case Property::Position: return field::kX | field::kY;
        case Property::PositionX: return field::kX;
        case Property::PositionY: return field::kY;
        case Property::Scale: return field::kScale;
        case Property::ScaleX: return field::kScaleX;
        case Property::ScaleY: return field::kScaleY;
        case Property::Rotation: return field::kRotation;
        case Property::Opacity: return field::kOpacity;
        case Property::Visible: return field::kVisible;
        case Property::Frame: return field::kFrame;
    }
    return field::kAll;
}
using PropertyValue = std::variant<double, Vec2, bool>;

// Whether a node runs while the tree is paused.
enum class PauseMode : std::uint8_t { Inherit, Stop, Always };

class Node {
public:
    explicit Node(std::string name = {});
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Every node, of whatever class, lives in the node pool (engine/pool.hpp).
    static void* operator new(std::size_t size) { return NodePool::allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { NodePool::release(p, size); }

    // --- identity and tree structure ---
    NodeId id() const { return id_; }
    std::uint64_t serial() const { return serial_; }  // creation order, for stable orderings
    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    SceneTree* tree() const { return tree_; }
    bool in_tree() const { return tree_ != nullptr; }

    // Adds a child now; if this node is in a tree, the child's subtree enters it and its
    // ready() hooks run (children before parents) before this call returns.
    Node* add_child(std::unique_ptr<Node> child);
    template <class T>
    T* add(std::unique_ptr<T> child) {
        T* raw = child.get();
        add_child(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    // Path relative to this node: "a/b", ".." steps up; nullptr when nothing matches.
    Node* find(std::string_view path) const;
    template <class T>
    T* find_as(std::string_view path) const { return dynamic_cast<T*>(find(path)); }
    // The part at `path` that a kind cannot do without; a template that lacks it, or holds
    // it of another type, raises AssetError naming this node.
    template <class T>
    T& require(std::string_view path) const {
        if (T* part = find_as<T>(path)) return *part;
        throw AssetError(name_ + ": the template lacks '" + std::string(path) + "' of the right type");
    }
    Node* child_named(std::string_view name) const;
    std::string path() const;  // from the tree's root, e.g. "principal/escenario"

    // The root of the template instance this node came from (itself for that root).
    Node* owner() const { return owner_; }
    void set_owner(Node* o) { owner_ = o; }

    // Removal at the end of the current frame, with the whole subtree.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }

    // --- groups ---
    void add_to_group(std::string_view group);
    void remove_from_group(std::string_view group);
    bool in_group(std::string_view group) const;
    const std::vector<std::string>& groups() const { return groups_; }

    // --- placement ---
    Vec2 position() const { return position_; }
    void set_position(Vec2 p) {
        position_ = p;
        moved();
    }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) {
        scale_ = s;
        moved();
    }
    double rotation() const { return rotation_; }  // radians, counter-clockwise on screen
    void set_rotation(double r) {
        rotation_ = r;
        moved();
    }
    Transform local_transform() const { return Transform::make(position_, rotation_, scale_); }
    Transform global_transform() const;
    // Where the node stands on the screen: the origin of global_transform(), with a zero
    // always +0. For a node in a tree (whose root stands plain) that is the origin bit for bit.
    Vec2 global_position() const;
    // At the origin, unturned and unscaled: its frame is its parent's.
    bool plain_placement() const { return position_ == Vec2{} && rotation_ == 0.0 && scale_ == Vec2{1.0, 1.0}; }
    // The clock that tells what moved since a given time: it stands still between two
    // overlap passes, and each pass moves it on once before placing anything. A node notes
    // its time whenever its placement is written or it changes parent, so a node and all its
    // ancestors noted a time earlier than the time t of a pass only when none of them has
    // moved since that pass began; what the pass worked out of their frames then holds.
    static std::uint64_t move_clock() { return move_clock_; }
    static void tick_move_clock() { ++move_clock_; }
    // When the first of this node and its ancestors (walking up) that has moved since the
    // clock read `t` moved; 0 when none has, and what was worked out of their frames at `t`
    // still holds.
    std::uint64_t moved_since(std::uint64_t t) const {
        for (const Node* n = this; n; n = n->parent_) {
            if (n->moved_ >= t) return n->moved_;
        }
        return 0;
    }
    bool unmoved_since(std::uint64_t t) const { return moved_since(t) == 0; }

    // --- look ---
    bool visible() const { return visible_; }
    void set_visible(bool v) {
        if (visible_ == v) return;
        visible_ = v;
        ++visibility_changes_;
    }
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // How many times a node anywhere was shown or hidden so far: while it stays the same (and
    // no node goes, see SlotTable::releases), every node shows as it did.
    static std::uint64_t visibility_changes() { return visibility_changes_; }
    // How many nodes anywhere were queued for freeing so far.
    static std::uint64_t frees_asked() { return frees_asked_; }
    bool is_visible_in_tree() const;
    double opacity() const { return modulate_.a; }
    void set_opacity(double a) { modulate_.a = a; }
    Color tint() const { return modulate_; }  // colour and opacity, inherited by children
    void set_tint(Color c) { modulate_ = c; }
    int draw_order() const { return z_; }  // relative to the parent's
    // Children drawn from the top of the screen down (a unit lower on the screen is nearer).
    bool y_sort() const { return y_sort_; }
    void set_y_sort(bool on) { y_sort_ = on; }
    void set_draw_order(int z) { z_ = z; }
    int global_draw_order() const;

    // --- processing ---
    void set_fixed_step_enabled(bool on);
    void set_frame_update_enabled(bool on);
    PauseMode pause_mode() const { return pause_mode_; }
    void set_pause_mode(PauseMode m) { pause_mode_ = m; }
    bool can_process() const;  // false while the tree is paused, unless this node runs always

    // --- hooks ---
    virtual void ready() {}
    virtual void fixed_step(double /*dt*/) {}
    virtual void frame_update(double /*dt*/) {}
    virtual void exiting_tree() {}
    // A key pressed (by its lower-case name: "space", "escape", "n"), and the window gaining or
    // losing the focus. Every node of the showing scene hears them, paused or not.
    virtual void key_input(std::string_view /*key*/) {}
    virtual void focus_changed(bool /*focused*/) {}
    // Template-wired calls (button presses, animation call keys, area reports) arrive here
    // by method name; `arg` is the body for area reports, `text` what the template binds to
    // the call (["buy", "tower"]). Answers false for unknown methods.
    virtual bool invoke(std::string_view /*method*/, Node* /*arg*/ = nullptr, std::string_view /*text*/ = {}) { return false; }
    virtual void hash_state(Hasher& h) const;
    // False for what only the player looks at (floating notices, hints): the battle's digest
    // leaves the node out with its whole subtree, so that showing them changes no battle.
    virtual bool in_digest() const { return true; }
    virtual void draw(Renderer& /*r*/, const Transform& /*global*/, const Color& /*tint*/) const {}
    // Sets a property as an animation track or a template does. Placement, opacity and
    // visibility are the node's own fields, written without asking its class, so that an
    // animation step only writes to the nodes it moves; the frame is the class's own
    // (set_frame_property).
    void set_property(Property p, const PropertyValue& v);
    // One of the fields that a number sets (x, y, scale_x, scale_y, rotation, opacity), as
    // set_property writes it from that number; for an animation's steps.
    static constexpr bool number_field(Property p) {
        return p == Property::PositionX || p == Property::PositionY || p == Property::ScaleX || p == Property::ScaleY ||
               p == Property::Rotation || p == Property::Opacity;
    }
    void set_number_field(Property p, double v) {
        switch (p) {
            case Property::PositionX: position_.x = v; break;
            case Property::PositionY: position_.y = v; break;
            case Property::ScaleX: scale_.x = v; break;
            case Property::ScaleY: scale_.y = v; break;
            case Property::Rotation: rotation_ = v; break;
            case Property::Opacity: modulate_.a = v; break;
            default: break;
        }
        moved();
    }
    virtual void set_frame_property(const PropertyValue& /*v*/) {}

    // --- cheap kind tests, for the hot paths instead of a dynamic_cast ---
    // Which of the engine's kinds with a list of their own in the tree a node is.
    enum class EngineKind : std::uint8_t { Other, Timer, AnimationPlayer, Area, Body };
    virtual EngineKind engine_kind() const { return EngineKind::Other; }
    virtual Body* as_body() { return nullptr; }
    virtual const Body* as_body() const { return nullptr; }
    // A class may set a mark of its own here (a small number the game gives it), so that its
    // nodes can be told apart without a dynamic_cast, nor a look at the class, in the line a
    // walk over a list reads anyway. The engine never reads it. 0: none.
    std::uint8_t class_mark() const { return class_mark_; }

protected:
    void set_class_mark(std::uint8_t m) { class_mark_ = m; }

public:

    // Ask for the memory of a node ahead of its turn (see the layout of the fields below):
    // what a list's walk reads (the class, the tree, the switches), or the placement that an
    // animation is about to write.
    void prefetch() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&tree_);
    }
    void prefetch_placement() const { __builtin_prefetch(&position_, 1); }
    // The line of the id, the tree and the switches, and of the first fields a class declares.
    void prefetch_tree_line() const { __builtin_prefetch(&tree_); }
    // What a node's fixed step reads beyond its own fields (a walker's next corners, say),
    // asked for once the node itself has come; nothing unless a class says.
    virtual void prefetch_step() const {}

    // Gives up the slots of this subtree, children first (the order in which destroying it
    // would), so that nothing in it resolves any more; for a subtree about to be destroyed.
    void release_slots();

private:
    friend class SceneTree;
    // global_transform() but for the sign of its zeros, without the ancestors standing plain.
    Transform placement_without_plain_ancestors() const;
    void enter_tree(SceneTree* t);
    void leave_tree();
    std::unique_ptr<Node> detach_child(Node* child);
    void moved() {
        moved_ = move_clock_;
        tell_body();
    }
    static inline constinit std::uint64_t move_clock_ = 1;
    static inline constinit std::uint64_t visibility_changes_ = 0;
    static inline constinit std::uint64_t frees_asked_ = 0;

    // The fields are laid out for the node pool, which starts every node on a cache line.
    // A step reads few of them, and those are placed so that it reads few lines:
    //  - the placement with the time it last changed and the parent (bytes 128 to 184, one
    //    line): animations and walkers write it, with no need of the class (see
    //    set_property), and a walk up the ancestors that asks whether any of them moved reads
    //    nothing else;
    //  - the id, the tree and the switches at the end (192 to 224), where the fields a class
    //    declares first come right after them: a timer's count, an animation player's clock
    //    or a body's layer and shapes share that line (192 to 256), and the tree's lists and
    //    the overlap pass read little else of a timer, a player, an area or a body.
    // The rest comes first: the name, the children, the groups and the colour, looked up by
    // path, walked when the tree changes, or drawn.
    std::string name_;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::string> groups_;
    Node* owner_ = nullptr;
    Color modulate_{};
    Vec2 position_{};
    double rotation_ = 0.0;
    Vec2 scale_{1.0, 1.0};
    std::uint64_t moved_ = move_clock_;
    Node* parent_ = nullptr;
    std::uint64_t serial_ = 0;
    NodeId id_;
    SceneTree* tree_ = nullptr;
    bool fixed_on_ = false;
    bool frame_on_ = false;
    bool visible_ = true;
    bool queued_free_ = false;
    bool y_sort_ = false;
    bool in_fixed_list_ = false;  // bookkeeping of the tree's processing lists
    bool in_frame_list_ = false;
    bool in_kind_list_ = false;
    int z_ = 0;
    PauseMode pause_mode_ = PauseMode::Inherit;
    bool holds_slot_ = true;
    std::uint8_t class_mark_ = 0;
    bool tells_body_ = false;  // a shape of a body's: its placement is the body's concern too

protected:
    // A shape of a body's tells the body that its placement, kind or size changed.
    void tell_body() {
        if (tells_body_) body_shapes_changed();
    }
    void set_tells_body(bool on) { tells_body_ = on; }
    void body_shapes_changed();
};

// What tells that a node's children are the ones they were, in the same order, and none of
// them queued for freeing since: a child leaves only once freed (its free asked for first,
// its slot given up after), and a child that comes makes the list longer.
struct ChildrenMark {
    std::size_t count = static_cast<std::size_t>(-1);
    std::uint64_t frees_asked = 0;
    std::uint64_t releases = 0;
    bool operator==(const ChildrenMark&) const = default;
};
inline ChildrenMark children_mark(const Node& n) {
    return {n.children().size(), Node::frees_asked(), slot_table().releases()};
}

template <class T>
NodeRef<T>::NodeRef(const T* n) : id_(n ? n->id() : NodeId{}) {}

// The id was taken from a T, and a slot's generation names that one object only; the slot is
// given up before the object starts to be destroyed. So whatever the id still resolves to is
// that same whole T, and no dynamic_cast is needed.
template <class T>
T* NodeRef<T>::get() const {
    return static_cast<T*>(resolve_node(id_));
}

}  // namespace engine
