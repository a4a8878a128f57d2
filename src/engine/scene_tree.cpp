#include "engine/scene_tree.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/nodes.hpp"
#include "engine/templates.hpp"

namespace engine {

namespace {

// A shape placed on the screen for one overlap pass.
struct WorldShape {
    Shape::Kind kind;
    Vec2 center;
    double radius;  // circles
    Vec2 ax, ay;    // rectangles: half-extent axes
    double min_x, min_y, max_x, max_y;
    int owner;  // index into the pass's body list (bodies) or area list (areas)
};

// Shapes placed in one pass, in storage kept from pass to pass and not cleared for each
// shape: place() writes every field that the overlap tests read of it.
class ShapeList {
public:
    WorldShape& add() {
        if (n_ == v_.size()) v_.emplace_back();
        return v_[n_++];
    }
    void clear() { n_ = 0; }
    std::size_t size() const { return n_; }
    const WorldShape& operator[](std::size_t i) const { return v_[i]; }
    const WorldShape& back() const { return v_[n_ - 1]; }
    const WorldShape* begin() const { return v_.data(); }
    const WorldShape* end() const { return v_.data() + n_; }

private:
    std::vector<WorldShape> v_;
    std::size_t n_ = 0;
};

// Whether nodes stand at the origin unturned and unscaled, they and all their ancestors (and
// whether each stands so itself), remembered per node slot for one overlap pass (nothing
// moves while a pass places shapes).
struct AtOrigin {
    static constexpr std::uint64_t kChain = 1, kPlain = 2;
    std::vector<std::uint64_t> memo;  // per slot: pass * 4 + kPlain and kChain as they are
    std::uint64_t pass = 0;

    std::uint64_t state(const Node& n) {
        const std::size_t slot = n.id().slot;
        if (slot >= memo.size()) memo.resize(slot + 1, 0);
        if ((memo[slot] >> 2) == pass) return memo[slot] & 3;
        const bool p = n.plain_placement();
        const bool at = p && (!n.parent() || chain(*n.parent()));
        const std::uint64_t st = (p ? kPlain : 0) | (at ? kChain : 0);
        memo[slot] = pass << 2 | st;
        return st;
    }
    bool chain(const Node& n) { return state(n) & kChain; }
};

// A node's global transform as Node::global_transform() computes it, leaving out the factors
// of the ancestors that stand at the origin unturned and unscaled (the battlefield's layers
// above its units, say), and the products of zeros where a factor and what it multiplies are
// both unturned. Those factors and products only ever turn a -0 into a +0, and no overlap
// test can tell a -0 from a +0.
Transform placement(const Node& n, AtOrigin& at) {
    Transform t = n.local_transform();
    for (const Node* p = n.parent(); p; p = p->parent()) {
        const std::uint64_t st = at.state(*p);
        if (st & AtOrigin::kChain) break;
        if (st & AtOrigin::kPlain) continue;
        if (p->rotation() == 0.0 && t.b == 0.0 && t.c == 0.0) {
            const Vec2 sc = p->scale(), pos = p->position();
            t = {sc.x * t.a, 0.0, 0.0, sc.y * t.d, sc.x * t.tx + pos.x, sc.y * t.ty + pos.y};
        } else {
            t = p->local_transform() * t;
        }
    }
    return t;
}

void place(const Shape& s, int owner, AtOrigin& at, WorldShape& w) {
    const Transform t = placement(s, at);
    w.kind = s.kind;
    w.center = t.origin();
    w.owner = owner;
    if (s.kind == Shape::Kind::Circle) {
        w.radius = s.radius * t.mean_scale();
        w.min_x = w.center.x - w.radius;
        w.max_x = w.center.x + w.radius;
        w.min_y = w.center.y - w.radius;
        w.max_y = w.center.y + w.radius;
    } else {
        w.ax = t.apply_vector({s.size.x * 0.5, 0.0});
        w.ay = t.apply_vector({0.0, s.size.y * 0.5});
        const double ex = std::abs(w.ax.x) + std::abs(w.ay.x);
        const double ey = std::abs(w.ax.y) + std::abs(w.ay.y);
        w.min_x = w.center.x - ex;
        w.max_x = w.center.x + ex;
        w.min_y = w.center.y - ey;
        w.max_y = w.center.y + ey;
    }
}

double project(const WorldShape& r, Vec2 n) { return std::abs(r.ax.dot(n)) + std::abs(r.ay.dot(n)); }

bool rect_rect(const WorldShape& a, const WorldShape& b) {
    const Vec2 d = b.center - a.center;
    const Vec2 axes[4] = {{-a.ax.y, a.ax.x}, {-a.ay.y, a.ay.x}, {-b.ax.y, b.ax.x}, {-b.ay.y, b.ay.x}};
    for (Vec2 n : axes) {
        if (n.x == 0.0 && n.y == 0.0) continue;
        if (std::abs(d.dot(n)) > project(a, n) + project(b, n)) return false;
    }
    return true;
}

bool circle_rect(const WorldShape& c, const WorldShape& r) {
    const Vec2 d = c.center - r.center;
    const double lx = r.ax.length(), ly = r.ay.length();
    const double u = lx > 0 ? d.dot(r.ax) / lx : 0.0;
    const double v = ly > 0 ? d.dot(r.ay) / ly : 0.0;
    const double cu = std::clamp(u, -lx, lx), cv = std::clamp(v, -ly, ly);
    const double du = u - cu, dv = v - cv;
    return du * du + dv * dv <= c.radius * c.radius;
}

inline bool overlap(const WorldShape& a, const WorldShape& b) {
    if (a.max_x < b.min_x || b.max_x < a.min_x || a.max_y < b.min_y || b.max_y < a.min_y) return false;
    if (a.kind == Shape::Kind::Circle && b.kind == Shape::Kind::Circle) {
        const double r = a.radius + b.radius;
        const Vec2 d = a.center - b.center;
        return d.dot(d) <= r * r;
    }
    if (a.kind == Shape::Kind::Circle) return circle_rect(a, b);
    if (b.kind == Shape::Kind::Circle) return circle_rect(b, a);
    return rect_rect(a, b);
}

constexpr double kCell = 128.0;
constexpr double kFar = 1 << 30;  // cells beyond this many from the origin count as this one

// The cells of the grid of kCell that a shape's box covers.
struct Cells {
    int x0, y0, x1, y1;
};

int cell_of(double v) {
    const double c = v * (1.0 / kCell);  // kCell is a power of two: the same as dividing
    if (!(c > -kFar)) return -static_cast<int>(kFar);  // NaN too
    if (c >= kFar) return static_cast<int>(kFar);
    const int i = static_cast<int>(c);  // floor, without a call
    return i > c ? i - 1 : i;
}

Cells cells_of(const WorldShape& w) { return {cell_of(w.min_x), cell_of(w.min_y), cell_of(w.max_x), cell_of(w.max_y)}; }

// The body shapes of one collision layer, by cell, over the box of cells they cover. Cells
// are merged two by two along both axes (each merge halves the grid) until the grid holds no
// more than a few cells per shape, so that it stays small however far apart the shapes are.
// Any two shapes whose boxes meet share a cell at any coarseness, so the pairs found do not
// depend on it.
struct Grid {
    int x0 = 0, y0 = 0, w = 0, h = 0, shift = 0;
    std::vector<int> start;  // per cell, where its shapes begin in `items`, and the end
    std::vector<int> items;  // body shapes, cell after cell, each cell in shape order
    std::vector<int> fill;

    void build(const std::vector<int>& shapes, const std::vector<Cells>& cells) {
        w = h = 0;
        if (shapes.empty()) return;
        Cells box = cells[static_cast<std::size_t>(shapes.front())];
        for (int i : shapes) {
            const Cells& c = cells[static_cast<std::size_t>(i)];
            box = {std::min(box.x0, c.x0), std::min(box.y0, c.y0), std::max(box.x1, c.x1), std::max(box.y1, c.y1)};
        }
        const std::int64_t most = 4 * static_cast<std::int64_t>(shapes.size()) + 64;
        auto span = [](int lo, int hi, int sh) { return static_cast<std::int64_t>(hi >> sh) - (lo >> sh) + 1; };
        shift = 0;
        while (span(box.x0, box.x1, shift) * span(box.y0, box.y1, shift) > most) ++shift;
        x0 = box.x0 >> shift;
        y0 = box.y0 >> shift;
        w = static_cast<int>(span(box.x0, box.x1, shift));
        h = static_cast<int>(span(box.y0, box.y1, shift));
        start.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) + 1, 0);
        for (int i : shapes) each_cell(cells[static_cast<std::size_t>(i)], [&](std::size_t k) { ++start[k + 1]; });
        for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        items.resize(static_cast<std::size_t>(start.back()));
        fill.assign(start.begin(), start.end() - 1);
        for (int i : shapes) {
            each_cell(cells[static_cast<std::size_t>(i)], [&](std::size_t k) { items[static_cast<std::size_t>(fill[k]++)] = i; });
        }
    }

    // Calls f(k) for the index k of every cell of the grid that `c` (cells of kCell) meets.
    template <class F>
    void each_cell(const Cells& c, F&& f) const {
        const int cx0 = std::max(c.x0 >> shift, x0), cx1 = std::min(c.x1 >> shift, x0 + w - 1);
        const int cy0 = std::max(c.y0 >> shift, y0), cy1 = std::min(c.y1 >> shift, y0 + h - 1);
        for (int cy = cy0; cy <= cy1; ++cy) {
            const std::size_t row = static_cast<std::size_t>(cy - y0) * static_cast<std::size_t>(w);
            for (int cx = cx0; cx <= cx1; ++cx) f(row + static_cast<std::size_t>(cx - x0));
        }
    }
};

// How many turns ahead a walk over one of the tree's lists asks for a node's memory.
constexpr std::size_t kAhead = 16;

// Layers with a grid: an area finds nothing on the others.
constexpr int kLayers = 8;
constexpr unsigned kGridLayers = (1u << kLayers) - 1;
// A layer with no more body shapes than this is searched shape by shape, without a grid:
// for a handful of bodies that costs less than building the grid and walking its cells. The
// pairs found are the same either way.
constexpr std::size_t kFewShapes = 32;

}  // namespace

// Buffers reused by every overlap pass, so that a step allocates nothing once warm.
struct SceneTree::Scratch {
    std::vector<Body*> bodies;              // the bodies on a watched layer, in list order
    ShapeList body_shapes;                  // their shapes
    std::vector<Cells> body_cells;          // and the cells of each
    std::vector<int> layer_shapes[kLayers];  // per layer: its body shapes
    Grid grid[kLayers];
    std::vector<int> seen;                  // per body shape: last query stamp
    std::vector<int> counts;                // per body: pairs with the current area
    std::vector<int> touched;
    ShapeList area_shapes;
    std::vector<std::uint32_t> inside_at;   // per node slot: 1 + its place in the current area's list
    AtOrigin at_origin;
    struct Report {
        Area* area;
        Body* body;
        bool enter;
    };
    std::vector<Report> reports;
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
    for (Area* a : areas_) {
        if (!a || !a->overlaps(b)) continue;
        // An area that goes in the same free reports nothing to its dying owner.
        bool same = false;
        for (const Node* p = a; p; p = p->parent()) {
            if (p == freeing_root || p->is_queued_for_deletion()) { same = true; break; }
        }
        std::erase_if(a->inside_, [&](const Area::Inside& i) { return i.body == b->id(); });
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
        std::erase_if(areas_, [&](Area* a) { return gone(a); });
        std::erase_if(bodies_, [&](Body* b) { return gone(b); });
        lists_dirty_ = false;
    }
    // Nothing freed resolves any more before the first of it is destroyed.
    for (auto& n : scratch_->graveyard) n->release_slots();
    scratch_->graveyard.clear();
}

void SceneTree::update_overlaps() {
    Scratch& s = *scratch_;
    // Layers that some area watches; a body on none of them can be found by nobody, and its
    // shapes are not placed.
    unsigned watched = 0;
    for (const Area* a : areas_) {
        if (a && a->tree_ == this && a->monitoring) watched |= a->mask;
    }
    watched &= kGridLayers;
    ++s.at_origin.pass;
    s.bodies.clear();
    s.body_shapes.clear();
    s.body_cells.clear();
    for (auto& l : s.layer_shapes) l.clear();
    unsigned held = 0;  // layers that hold a shape
    for (Body* b : bodies_) {
        if (!b || b->tree_ != this) continue;
        const unsigned layer = b->layer & watched;
        if (!layer) continue;
        const int bi = static_cast<int>(s.bodies.size());
        s.bodies.push_back(b);
        for (const Shape* sh : b->shapes()) {
            if (sh->disabled() || sh->is_queued_for_deletion()) continue;
            const int i = static_cast<int>(s.body_shapes.size());
            place(*sh, bi, s.at_origin, s.body_shapes.add());
            for (unsigned m = layer; m; m &= m - 1) s.layer_shapes[std::countr_zero(m)].push_back(i);
            held |= layer;
        }
    }
    unsigned gridded = 0;  // layers searched through their grid
    for (unsigned m = held; m; m &= m - 1) {
        const int l = std::countr_zero(m);
        if (s.layer_shapes[l].size() > kFewShapes) gridded |= 1u << l;
    }
    if (gridded) {
        for (const WorldShape& w : s.body_shapes) s.body_cells.push_back(cells_of(w));
        for (unsigned m = gridded; m; m &= m - 1) {
            const int l = std::countr_zero(m);
            s.grid[l].build(s.layer_shapes[l], s.body_cells);
        }
    }
    s.seen.assign(s.body_shapes.size(), -1);
    s.counts.assign(s.bodies.size(), 0);
    s.reports.clear();

    int stamp = 0;
    for (Area* a : areas_) {
        if (!a || a->tree_ != this) continue;
        // An area that can find nothing and holds nothing has nothing to report.
        const unsigned look = a->monitoring ? a->mask & held : 0u;
        if (!look && a->inside_.empty()) continue;
        s.touched.clear();
        if (look) {
            s.area_shapes.clear();
            for (const Shape* sh : a->shapes()) {
                if (sh->disabled() || sh->is_queued_for_deletion()) continue;
                place(*sh, 0, s.at_origin, s.area_shapes.add());
            }
            for (const WorldShape& as : s.area_shapes) {
                ++stamp;
                auto test = [&](int si) {
                    if (s.seen[static_cast<std::size_t>(si)] == stamp) return;
                    s.seen[static_cast<std::size_t>(si)] = stamp;
                    const WorldShape& bs = s.body_shapes[static_cast<std::size_t>(si)];
                    if (!overlap(as, bs)) return;
                    if (s.counts[static_cast<std::size_t>(bs.owner)]++ == 0) s.touched.push_back(bs.owner);
                };
                if (!(look & gridded) && std::has_single_bit(look)) {
                    // One layer, each of its shapes once: no shape can come up twice.
                    for (int si : s.layer_shapes[std::countr_zero(look)]) {
                        const WorldShape& bs = s.body_shapes[static_cast<std::size_t>(si)];
                        if (!overlap(as, bs)) continue;
                        if (s.counts[static_cast<std::size_t>(bs.owner)]++ == 0) s.touched.push_back(bs.owner);
                    }
                    continue;
                }
                for (unsigned m = look & ~gridded; m; m &= m - 1) {
                    for (int si : s.layer_shapes[std::countr_zero(m)]) test(si);
                }
                if (const unsigned in_grid = look & gridded) {
                    const Cells cells = cells_of(as);
                    for (unsigned m = in_grid; m; m &= m - 1) {
                        const Grid& g = s.grid[std::countr_zero(m)];
                        g.each_cell(cells, [&](std::size_t k) {
                            for (int j = g.start[k], end = g.start[k + 1]; j < end; ++j) test(g.items[static_cast<std::size_t>(j)]);
                        });
                    }
                }
            }
        }
        // Diff against what the area held: leavers first, then newcomers in creation order.
        // The bodies it held are found by their slots.
        auto& inside = a->inside_;
        for (std::size_t k = 0; k < inside.size(); ++k) {
            inside[k].pairs = 0;
            const std::size_t slot = inside[k].body.slot;
            if (slot >= s.inside_at.size()) s.inside_at.resize(slot + 1, 0);
            if (s.inside_at[slot] == 0) s.inside_at[slot] = static_cast<std::uint32_t>(k + 1);
        }
        std::sort(s.touched.begin(), s.touched.end());  // body list order is creation order
        for (int bi : s.touched) {
            Body* b = s.bodies[static_cast<std::size_t>(bi)];
            const int pairs = s.counts[static_cast<std::size_t>(bi)];
            s.counts[static_cast<std::size_t>(bi)] = 0;
            const NodeId id = b->id();
            // Every body the area holds marked its slot, so a slot without a mark is not held;
            // a mark of another generation's may hide this one further on.
            Area::Inside* held_by = nullptr;
            if (id.slot < s.inside_at.size() && s.inside_at[id.slot] != 0) {
                Area::Inside& in = inside[s.inside_at[id.slot] - 1];
                if (in.body == id) {
                    held_by = &in;
                } else {
                    auto it = std::find_if(inside.begin(), inside.end(), [&](const Area::Inside& i) { return i.body == id; });
                    if (it != inside.end()) held_by = &*it;
                }
            }
            if (held_by) {
                held_by->pairs = pairs;
            } else {
                s.reports.push_back({a, b, true});
            }
        }
        for (const auto& in : inside) {
            s.inside_at[in.body.slot] = 0;
            if (in.pairs == 0) {
                if (Node* b = resolve_node(in.body)) s.reports.push_back({a, static_cast<Body*>(b), false});
            }
        }
        std::erase_if(inside, [](const Area::Inside& i) { return i.pairs == 0; });
    }
    // Apply all membership changes before the first call-back, so that every area's list
    // already shows this step's state when any report arrives.
    for (const auto& r : s.reports) {
        if (r.enter) r.area->inside_.push_back({r.body->id(), ++entry_order_, 1});
    }
    for (const auto& r : s.reports) {
        if (!r.area->in_tree() || !r.body->in_tree()) continue;
        if (r.enter) r.area->report_enter(r.body);
        else r.area->report_exit(r.body);
    }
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
    update_overlaps();
    // Each list asks for the memory of the nodes a few turns ahead, so that a crowd too
    // large for the caches is read while the nodes before it run (the lists are walked in the
    // order the nodes were made, which the node pool keeps in memory too).
    for (std::size_t i = 0, n = fixed_nodes_.size(); i < n; ++i) {
        if (i + kAhead < n && fixed_nodes_[i + kAhead]) fixed_nodes_[i + kAhead]->prefetch();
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

void SceneTree::draw(Renderer& r) {
    build_draw_list();
    const auto& items = scratch_->draw_items;
    // One button lights up: the one held, or else the one a click would reach. Its light
    // goes over its own look, right after the last of its descendants drawn with it.
    const auto* held = dynamic_cast<const Button*>(pressed_node());
    const Vec2 p = pointer_;
    const bool on_screen = p.x >= 0 && p.y >= 0 && p.x < screen_size().x && p.y < screen_size().y;
    const Button* lit = held ? held : on_screen ? dynamic_cast<const Button*>(drawn_target_at(p)) : nullptr;
    const Scratch::DrawItem* lit_item = nullptr;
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
        if (item.node == lit) lit_item = &item;
        if (lit_item && (i + 1 == items.size() || !within_lit(items[i + 1].node))) {
            if (lit_item->tint.a > 0.0) lit->draw_highlight(r, lit_item->t, lit_item->tint, lit == held);
            lit = nullptr;
        }
    }
}

std::uint64_t SceneTree::state_hash(const Node* from) const {
    if (!from) from = current_scene();
    Hasher h;
    if (!from) return h.value();
    std::vector<const Node*> stack{from};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        n->hash_state(h);
        const auto& ch = n->children();
        h.add(static_cast<std::int64_t>(ch.size()));
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
    return h.value();
}

}  // namespace engine
