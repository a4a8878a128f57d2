// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kinds of node the scene templates are made of: pictures, labels, rectangles,
// buttons, click zones, bodies with their shapes, overlap areas, timers, animation players
// and the sound bank.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.hpp"
#include "engine/message.hpp"
#include "engine/node.hpp"
#include "engine/scene_tree.hpp"

namespace engine {

// Careful with the code subscriber lists (on_pressed, on_input, on_enter, on_exit,
// on_timeout): they cannot be disconnected, so whatever a subscriber captures must live as
// long as the emitter. Subscribe only lambdas that capture the emitter's owner or something
// that owner owns, never a node elsewhere in the tree that may be freed first.

// Where a template-wired call goes: a method of a node, by a path relative to the owner.
struct CallTarget {
    std::string node;    // "" for the owner itself
    std::string method;  // "" for no call
    std::string arg;     // the text bound to the call, "" for none
    bool empty() const { return method.empty(); }
    // Calls the method on the target, found from `from`'s owner, with the bound text and
    // `body` (an area's report); false if nothing took it.
    bool call(const Node& from, Node* body = nullptr) const;
};

class Sprite : public Node {
public:
    using Node::Node;
    void set_picture(const Picture* p) { frames_ = {p}; frame_ = 0; }
    void set_frames(std::vector<const Picture*> f) { frames_ = std::move(f); frame_ = 0; }
    const Picture* picture() const { return frames_.empty() ? nullptr : frames_[static_cast<std::size_t>(frame_)]; }
    int frame() const { return frame_; }
    void set_frame(int f);
    int frame_count() const { return static_cast<int>(frames_.size()); }
    bool centered = true;
    Vec2 offset{};
    void draw(Renderer& r, const Transform& global, const Color& tint) const override;
    // Its picture again as the light of the button it shows: lighter, or darker while held.
    void draw_lit(Renderer& r, const Transform& global, const Color& tint, bool held) const;
    void set_frame_property(const PropertyValue& v) override;
    void hash_state(Hasher& h) const override;

private:
    std::vector<const Picture*> frames_;
    int frame_ = 0;
};

// A text on screen. It keeps what it says in the game's own language (its text(), part of the
// battle's state) and draws it in the player's.
class Label : public Node {
public:
    using Node::Node;
    const std::string& text() const { return text_; }
    // A text of the templates, or a number: looked up in the catalogue as a whole. Saying
    // again what it says already changes nothing, and costs a comparison.
    void set_text(std::string t);
    void set_text(const char* t) { set_text(std::string(t)); }
    void set_text(Message m);
    const Message& message() const { return message_; }
    // What the player reads now.
    const std::string& shown() const;
    TextStyle style;
    Color color{1.0, 1.0, 1.0, 1.0};
    void draw(Renderer& r, const Transform& global, const Color& tint) const override;
    void hash_state(Hasher& h) const override;

private:
    Message message_;
    std::string text_;
    bool plain_ = false;  // message_ is the sentence text_ with no blanks filled
    mutable std::string shown_;
    mutable std::uint64_t shown_generation_ = 0;  // the language's generation shown_ is in; 0 for none
};

// A filled rectangle whose origin is its top-left corner (or its centre when centred), so
// that scaling it horizontally from the left edge makes a bar.
class ColorRect : public Node {
public:
    using Node::Node;
    Vec2 size{100.0, 100.0};
    Color color{1.0, 1.0, 1.0, 1.0};
    bool centered = false;
    void draw(Renderer& r, const Transform& global, const Color& tint) const override;
};

// Something the pointer can hit: a rectangle of `size` centred on the node (or a circle).
class MouseTarget : public Node {
public:
    using Node::Node;
    Vec2 size{100.0, 100.0};
    double radius = 0.0;  // a circle instead of the rectangle when above 0
    // Only a backdrop: it takes the clicks that reach it, but the pointer does not show a
    // hand over it (open ground, the empty part of a panel).
    bool backdrop = false;
    bool contains(Vec2 screen_point) const;
    virtual void mouse_event(const MouseEvent& e) = 0;
};

// A push button: fires when pressed and released over it. Its look is its children
// (typically a sprite and a caption). The tree lights the one button a click would reach,
// lighter under the pointer and darker while held: a round one as a disc over its look, a
// rectangular one in the shape of the pictures of its look (never as a square: its picture
// is seldom one), and one without pictures not at all.
class Button : public MouseTarget {
public:
    using MouseTarget::MouseTarget;
    std::vector<std::function<void()>> on_pressed;  // code subscribers (see the note at the top)
    CallTarget press_target;                        // template-wired
    void press();                                   // as if clicked
    void mouse_event(const MouseEvent& e) override;
    void draw_highlight(Renderer& r, const Transform& global, const Color& tint, bool held) const;
    int presses() const { return presses_; }

private:
    int presses_ = 0;
};

// Reports mouse-button presses and releases inside it, with their position; takes no
// clicks while hidden (itself or any ancestor).
class ClickZone : public MouseTarget {
public:
    using MouseTarget::MouseTarget;
    std::vector<std::function<void(const MouseEvent&)>> on_input;  // code subscribers (see the note at the top)
    void mouse_event(const MouseEvent& e) override;
};

// Where a shape stands on the screen, for the overlap tests: its centre, its radius (a
// circle) or the axes of its half-extents (a rectangle), and the box around it.
struct PlacedShape {
    Vec2 center;
    double radius = 0.0;
    Vec2 ax, ay;
    double min_x = 0.0, min_y = 0.0, max_x = 0.0, max_y = 0.0;
};

// A collision shape of a body or an area: a circle or a rectangle centred on the node.
class Shape : public Node {
public:
    using Node::Node;
    enum class Kind { Circle, Rect };

private:
    // In the line the overlap pass reads of every shape at every step.
    Kind kind_ = Kind::Circle;
    bool disabled_ = false;
    double radius_ = 10.0;
    Vec2 size_{20.0, 20.0};

public:
    // The kind and the size. A body hears of every change, as of its shapes' placement
    // (Body::shape_bound).
    Kind kind() const { return kind_; }
    double radius() const { return radius_; }
    Vec2 size() const { return size_; }
    void set_kind(Kind k) {
        kind_ = k;
        tell_body();
    }
    void set_radius(double r) {
        radius_ = r;
        tell_body();
    }
    void set_size(Vec2 s) {
        size_ = s;
        tell_body();
    }
    bool disabled() const { return disabled_; }
    void set_disabled(bool d) { disabled_ = d; }
    void ready() override;           // joins its body's or area's shape list
    void exiting_tree() override;    // and leaves it

    // The overlap pass's own copy of where it placed the shape, and from what: the clock's
    // time of that pass (0: none yet) and the shape's kind and size then. Nothing else
    // reads or writes it.
    struct Placed {
        PlacedShape where;
        std::uint64_t at = 0;
        Kind kind = Kind::Circle;
        double radius = 0.0;
        Vec2 size;
    };
    mutable Placed placed;

private:
    std::vector<Shape*>* list();
};

// A body that areas detect through its shapes (its direct Shape children).
//  Moving: moved by its own code (units, marksmen).
//  Static: stands still and carries buttons (slots, menus, buildings).
//  Projectile: moved by code in flight, switchable to the static mode when it lands.
class Body : public Node {
public:
    using Node::Node;
    enum class Kind { Moving, Static, Projectile };
    const std::vector<Shape*>& shapes() const { return shapes_; }
    Kind kind = Kind::Moving;

private:
    unsigned layer_ = 1;
    static inline constinit std::uint64_t layer_changes_ = 0;

public:
    // The collision layers it is on. The overlap pass keeps the bodies of a tree by their
    // layers, and hears of every change.
    unsigned layer() const { return layer_; }
    void set_layer(unsigned l) {
        if (l == layer_) return;
        layer_ = l;
        if (in_tree()) ++layer_changes_;
    }
    // How many times a body in a tree has changed its layers.
    static std::uint64_t layer_changes() { return layer_changes_; }
    bool static_mode() const { return static_mode_; }
    void set_static_mode(bool s) { static_mode_ = s; }
    Body* as_body() final { return this; }
    const Body* as_body() const final { return this; }
    EngineKind engine_kind() const final { return EngineKind::Body; }
    // Ahead of a walk that reads the shapes of many bodies, in two stages, each once what the
    // one before asked for has come: the list of shapes, then the shapes' fields.
    void prefetch_shape_list() const { __builtin_prefetch(shapes_.data()); }
    void prefetch_shapes() const {
        for (const Shape* s : shapes_) {
            s->prefetch();
            s->prefetch_placement();
        }
    }

    // A number that an asker works out of the shapes (say, a bound of how far they reach from
    // the body, for a walk over a crowd that asks whether a point lies surely out of every
    // body's reach), kept with the body until one of its shapes comes or goes, or changes its
    // placement, kind or size. It sits in the line of the body's shapes and layer.
    bool has_shape_bound() const { return bound_kept_; }
    float shape_bound() const { return bound_; }
    void keep_shape_bound(float b) const {
        bound_ = b;
        bound_kept_ = true;
    }
    void forget_shape_bound() const { bound_kept_ = false; }

private:
    friend class Shape;
    friend class OverlapPass;
    bool static_mode_ = false;
    mutable bool bound_kept_ = false;
    mutable float bound_ = 0.0f;
    std::vector<Shape*> shapes_;  // its direct Shape children in the tree
};

// An overlap zone: reports bodies (on the layers of its mask) entering and leaving its shapes
// and lists the bodies inside in the order they came in. A body counts as inside while at
// least one pair of shapes overlaps; it leaves when that count drops to zero, when one of
// the shapes is removed or disabled, or when the body leaves the tree.
class Area : public Node {
private:
    friend class SceneTree;
    friend class OverlapPass;
    friend class Shape;
    // First, beside the node's own fields, with what the area holds: the overlap pass reads
    // them whenever it looks at the area.
    unsigned mask_ = ~0u;
    bool monitoring_ = true;
    struct Inside {
        NodeId body;
        int pairs;
    };
    std::vector<Inside> inside_;
    std::vector<Shape*> shapes_;
    std::uint32_t pass_index_ = 0;  // its place in the tree's list of areas, for the overlap pass
    static inline constinit std::uint64_t watch_changes_ = 0;

public:
    using Node::Node;
    // The collision layers it watches, and whether it watches at all. The overlap pass keeps
    // the areas of a tree by the layers they watch, and hears of every change to these.
    unsigned mask() const { return mask_; }
    void set_mask(unsigned m) {
        if (m == mask_) return;
        mask_ = m;
        if (in_tree()) ++watch_changes_;
    }
    bool monitoring() const { return monitoring_; }
    void set_monitoring(bool on) {
        if (on == monitoring_) return;
        monitoring_ = on;
        if (in_tree()) ++watch_changes_;
    }
    // How many times an area in a tree has changed what it watches.
    static std::uint64_t watch_changes() { return watch_changes_; }
    // Code subscribers (see the note at the top).
    std::vector<std::function<void(Body*)>> on_enter;
    std::vector<std::function<void(Body*)>> on_exit;
    CallTarget enter_target;  // template-wired
    CallTarget exit_target;
    std::vector<Body*> overlapping_bodies() const;
    const std::vector<Shape*>& shapes() const { return shapes_; }
    bool overlaps(const Body* b) const;

    // The bodies inside, in the order they came in, as overlapping_bodies() lists them but
    // without making the list: for a scan every frame. Walk it only while nothing changes what
    // the area holds (the overlap pass and the end-of-frame frees do).
    class Inside_range {
    public:
        class iterator {
        public:
            iterator(const Inside* p, const Inside* end) : p_(p), end_(end) { skip(); }
            Body* operator*() const { return static_cast<Body*>(resolve_node(p_->body)); }  // ids of bodies only
            iterator& operator++() {
                ++p_;
                skip();
                return *this;
            }
            bool operator!=(const iterator& o) const { return p_ != o.p_; }

        private:
            void skip() {
                while (p_ != end_ && !resolve_node(p_->body)) ++p_;
            }
            const Inside* p_;
            const Inside* end_;
        };
        iterator begin() const { return {begin_, end_}; }
        iterator end() const { return {end_, end_}; }

    private:
        friend class Area;
        Inside_range(const Inside* b, const Inside* e) : begin_(b), end_(e) {}
        const Inside* begin_;
        const Inside* end_;
    };
    Inside_range bodies_inside() const { return {inside_.data(), inside_.data() + inside_.size()}; }
    // Asks for what the overlap pass reads of an area when it lists it, ahead of its turn.
    void prefetch_pass() const { __builtin_prefetch(&inside_); }
    EngineKind engine_kind() const final { return EngineKind::Area; }

private:
    void report_enter(Body* b);
    void report_exit(Body* b);
};

// Counts whole fixed steps, so that a 2 s timer fires after exactly 120 steps.
class Timer : public Node {
private:
    bool running_ = false;  // first, beside the node's own fields: a step reads them
    int left_ = 0;

public:
    using Node::Node;
    double wait_time = 1.0;
    bool one_shot = false;
    bool autostart = false;
    bool free_on_timeout = false;  // for one-shot timers made on the fly
    std::vector<std::function<void()>> on_timeout;  // code subscribers (see the note at the top)
    CallTarget timeout_target;
    void start();                  // (re)starts from the full wait
    void stop() { running_ = false; }
    bool running() const { return running_; }
    int steps_left() const { return left_; }
    void advance();                // one fixed step
    void ready() override;
    void hash_state(Hasher& h) const override;
    // Asks for the memory a step reads, ahead of the timer's turn in the tree's list.
    void prefetch() const { __builtin_prefetch(&left_); }
    EngineKind engine_kind() const final { return EngineKind::Timer; }
};

// One animation: value tracks on nodes and call keys on the player's parent.
//
// A track only for the eye moves a picture that nothing of the battle reads: the template
// loader marks them (see TemplateLibrary) and puts them after the others, from `looks_from`
// on. A player in a tree sets those only when the tree is drawn, hashed or asks for them
// (SceneTree::update_looks), to what they would hold had they been set at every step: a
// track's value depends on the time alone.
struct Animation {
    struct Track {
        std::string node;  // path from the player's parent; "" for the parent itself
        Property property = Property::Opacity;
        bool discrete = false;
        std::vector<std::pair<double, PropertyValue>> keys;  // sorted by time
        bool look_only = false;
    };
    struct CallKey {
        double time = 0.0;
        std::string method;
    };
    std::string name;
    double length = 1.0;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<CallKey> calls;  // sorted by time
    std::size_t looks_from = static_cast<std::size_t>(-1);  // the first track only for the eye, if any
    std::size_t battle_tracks() const { return looks_from < tracks.size() ? looks_from : tracks.size(); }
};

// Plays named animations; play() always restarts. Advanced in the fixed step by 1/60 s.
class AnimationPlayer : public Node {
public:
    using Node::Node;
    void set_library(std::shared_ptr<const std::map<std::string, Animation>> lib) { lib_ = std::move(lib); }
    bool has(const std::string& name) const;
    double length_of(const std::string& name) const;  // 0 for unknown names
    const Animation* animation(const std::string& name) const;  // nullptr for unknown names
    void play(const std::string& name);  // unknown names stop the player
    void stop();
    const std::string& current() const;
    bool playing() const { return current_ != nullptr; }
    double position() const { return time_; }
    void advance(double dt);
    // Sets the tracks only for the eye to where the animation stands, if they wait for it.
    void update_looks() {
        if (looks_wait_) apply_looks();
    }
    void ready() override;
    void exiting_tree() override;
    void hash_state(Hasher& h) const override;
    // Ahead of the player's turn in the tree's list, in three stages, each once what the one
    // before asked for has come: its own fields, then its tracks, then the nodes they move.
    // Its own fields span two lines: the clock beside the tree's switches, the tracks after.
    void prefetch() const {
        __builtin_prefetch(&time_);
        __builtin_prefetch(&pistas_);
    }
    EngineKind engine_kind() const final { return EngineKind::AnimationPlayer; }
    void prefetch_pistas() const {
        if (!current_) return;
        const char* p = reinterpret_cast<const char*>(pistas_.data());
        const char* end = reinterpret_cast<const char*>(pistas_.data() + pistas_.size());
        for (; p < end; p += 64) __builtin_prefetch(p);
    }
    void prefetch_tracks() const {
        if (!current_) return;
        const std::size_t n = tree() ? current_->battle_tracks() : pistas_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (pistas_[i].node) pistas_[i].node->prefetch_placement();
        }
    }

private:
    // Sets every track's value at t. The tracks' places among their keys are walked on from
    // the time last applied, so `from_start` must say when t lies before it (a loop starting
    // over, another animation begun).
    // In a tree, the tracks only for the eye wait for update_looks (or for the animation to
    // end or give way to another, when they are set at once).
    void apply(double t, bool from_start);
    void apply_tracks(double t, bool from_start, std::size_t begin, std::size_t end);
    void apply_looks();
    void resolve_again();
    void fire_calls(double from, double to, bool inclusive_end);
    // What each step reads comes first.
    const Animation* current_ = nullptr;
    double time_ = 0.0;
    std::uint64_t resolved_at_ = ~std::uint64_t{0};
    bool looks_wait_ = false;   // the tracks only for the eye are behind, due at looks_time_
    double looks_time_ = 0.0;
    double looks_cursors_ = 0.0;  // the time their cursors stand at
    // One track as a step reads it beside the animation's own (which every player of that
    // animation shares): its node, its place among the keys, and what the keys set.
    struct Pista {
        Node* node;            // the track's node as its id resolved when the slots had been
                               // given up `resolved_at_` times (nullptr: nothing)
        std::uint32_t cursor;  // the track's first key after the time last applied
        Property property;
        bool discrete;
        bool number;           // every key a number, for one of Node::number_field's fields
    };
    PoolVector<Pista> pistas_;    // one per track: four of them fill one cache line
    std::vector<NodeId> targets_;  // each track's node, found when the animation starts
    std::shared_ptr<const std::map<std::string, Animation>> lib_;

public:
    std::string autoplay;
};

// Named samples; play() starts one without stopping the others.
class SoundBank : public Node {
public:
    using Node::Node;
    void add_sample(const std::string& name, const std::string& path);
    bool has(const std::string& name) const { return samples_.count(name) != 0; }
    void play(const std::string& name);
    void ready() override;
    // Hears every sample the bank plays, and answers whether it goes on to the speakers: the
    // trace records it either way. Empty: everything does. (See the note at the top.)
    std::function<bool(const std::string&)> to_speakers;
    // Whether what it plays goes into the trace (and so into a report's counts). The battle's
    // own bank does; a bank of what only the player hears does not.
    bool traced = true;

private:
    std::map<std::string, Sample> samples_;
};

}  // namespace engine
