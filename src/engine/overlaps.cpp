// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/overlaps.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/nodes.hpp"

namespace engine {

namespace {

// A shape placed on the screen for one overlap pass: where it stands (its radius for a
// circle, its half-extent axes for a rectangle), its kind and whose it is.
struct WorldShape : PlacedShape {
    Shape::Kind kind;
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
    std::uint64_t now = 0;  // the move clock's time of this pass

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

// Places a shape, or copies where the shape stood when it was last placed if neither it nor
// any of its ancestors has moved since (and its kind and size are the same): the same numbers
// as placing it again, as they come from the same fields by the same sums.
void place(const Shape& s, int owner, AtOrigin& at, WorldShape& w) {
    w.kind = s.kind();
    w.owner = owner;
    Shape::Placed& memo = s.placed;
    const std::uint64_t moved = memo.at ? s.moved_since(memo.at) : 0;  // 0: nothing moved since the copy
    if (memo.at && !moved && memo.kind == s.kind() && memo.radius == s.radius() && memo.size == s.size()) {
        static_cast<PlacedShape&>(w) = memo.where;
        return;
    }
    const Transform t = placement(s, at);
    w.center = t.origin();
    if (s.kind() == Shape::Kind::Circle) {
        w.ax = w.ay = Vec2{};
        w.radius = s.radius() * t.mean_scale();
        w.min_x = w.center.x - w.radius;
        w.max_x = w.center.x + w.radius;
        w.min_y = w.center.y - w.radius;
        w.max_y = w.center.y + w.radius;
    } else {
        w.ax = t.apply_vector({s.size().x * 0.5, 0.0});
        w.ay = t.apply_vector({0.0, s.size().y * 0.5});
        const double ex = std::abs(w.ax.x) + std::abs(w.ay.x);
        const double ey = std::abs(w.ax.y) + std::abs(w.ay.y);
        w.min_x = w.center.x - ex;
        w.max_x = w.center.x + ex;
        w.min_y = w.center.y - ey;
        w.max_y = w.center.y + ey;
    }
    // A copy is kept of a shape that stood still over the last step: one that moves at every
    // step would only pay for making it.
    if (moved + 1 < at.now) memo = {w, at.now, s.kind(), s.radius(), s.size()};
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

// A body's shape as the search reads it: a circle in a few bytes (its box is worked out from
// it when tested, with the same sums that place() makes), or a rectangle kept whole.
struct Item {
    double x, y, r;  // a circle's centre and radius
    int owner;       // index into the pass's body list
    int rect;        // -1 for a circle, else the index of the rectangle in the pass's list
    int cx, cy;      // in a grid, the first cell of the shape's box (see Grid::find)
};

// Whether a body's shape meets a shape of an area, as overlap(area's, body's) answers.
inline bool meets(const WorldShape& a, const Item& b, const ShapeList& rects) {
    if (b.rect >= 0) return overlap(a, rects[static_cast<std::size_t>(b.rect)]);
    const double min_x = b.x - b.r, max_x = b.x + b.r, min_y = b.y - b.r, max_y = b.y + b.r;
    if (a.max_x < min_x || max_x < a.min_x || a.max_y < min_y || max_y < a.min_y) return false;
    if (a.kind == Shape::Kind::Circle) {
        const double r = a.radius + b.r;
        const Vec2 d = a.center - Vec2{b.x, b.y};
        return d.dot(d) <= r * r;
    }
    WorldShape c{};
    c.kind = Shape::Kind::Circle;
    c.center = {b.x, b.y};
    c.radius = b.r;
    return circle_rect(c, a);
}

// The body shapes of one collision layer, by cell, over the box of cells they cover. Cells
// are merged two by two along both axes (each merge halves the grid) until the grid holds no
// more than a few cells per shape, so that it stays small however far apart the shapes are.
// Any two shapes whose boxes meet share a cell at any coarseness, so the pairs found do not
// depend on it. A shape is copied into every cell its box covers, and a pair is tested in
// one of the cells both boxes cover only: the first of them along each axis.
struct Grid {
    int x0 = 0, y0 = 0, w = 0, h = 0, shift = 0;
    std::vector<int> start;  // per cell, where its shapes begin in `items`, and the end
    std::vector<Item> items;  // the shapes, cell after cell
    std::vector<int> fill;

    void build(const std::vector<Item>& shapes, const std::vector<Cells>& cells) {
        w = h = 0;
        if (shapes.empty()) return;
        Cells box = cells.front();
        for (const Cells& c : cells) {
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
        for (const Cells& c : cells) each_cell(c, [&](std::size_t k, int, int) { ++start[k + 1]; });
        for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        items.resize(static_cast<std::size_t>(start.back()));
        fill.assign(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            Item it = shapes[i];
            it.cx = cells[i].x0 >> shift;
            it.cy = cells[i].y0 >> shift;
            each_cell(cells[i], [&](std::size_t k, int, int) { items[static_cast<std::size_t>(fill[k]++)] = it; });
        }
    }

    // Calls f(k, cx, cy) for the index k of every cell (cx, cy) of the grid that `c` (cells
    // of kCell) meets, row after row.
    template <class F>
    void each_cell(const Cells& c, F&& f) const {
        const int cx0 = std::max(c.x0 >> shift, x0), cx1 = std::min(c.x1 >> shift, x0 + w - 1);
        const int cy0 = std::max(c.y0 >> shift, y0), cy1 = std::min(c.y1 >> shift, y0 + h - 1);
        for (int cy = cy0; cy <= cy1; ++cy) {
            const std::size_t row = static_cast<std::size_t>(cy - y0) * static_cast<std::size_t>(w);
            for (int cx = cx0; cx <= cx1; ++cx) f(row + static_cast<std::size_t>(cx - x0), cx, cy);
        }
    }

    // Calls f(item) once for every shape whose cells meet `c`: in the first cell of `c` that
    // the shape covers, along each axis.
    template <class F>
    void find(const Cells& c, F&& f) const {
        const int cx0 = std::max(c.x0 >> shift, x0), cy0 = std::max(c.y0 >> shift, y0);
        each_cell(c, [&](std::size_t k, int cx, int cy) {
            const bool first_x = cx == cx0, first_y = cy == cy0;
            for (int j = start[k], end = start[k + 1]; j < end; ++j) {
                const Item& it = items[static_cast<std::size_t>(j)];
                if ((first_x || it.cx == cx) && (first_y || it.cy == cy)) f(it);
            }
        });
    }
};


// Layers with a grid: an area finds nothing on the others.
constexpr int kLayers = 8;
constexpr unsigned kGridLayers = (1u << kLayers) - 1;
// A layer with no more body shapes than this, or watched by no more areas than that, is
// searched shape by shape, without a grid: for a handful of bodies, or of searches, that
// costs less than building the grid and walking its cells. The pairs found are the same
// either way.
constexpr std::size_t kFewShapes = 32;
constexpr std::size_t kFewWatchers = 24;
// How many entries ahead a walk over an area's list asks for its memory.
constexpr std::size_t kListAhead = 32;
// How many areas ahead the look over the tree's areas asks for their memory.
constexpr std::size_t kAreasAhead = 16;

void set_bit(std::vector<std::uint64_t>& bits, std::size_t i) { bits[i >> 6] |= std::uint64_t{1} << (i & 63); }
void clear_bit(std::vector<std::uint64_t>& bits, std::size_t i) { bits[i >> 6] &= ~(std::uint64_t{1} << (i & 63)); }

// Per collision layer, bits over the places of one of the tree's lists.
struct LayerBits {
    std::vector<std::uint64_t> of[kLayers];
    void clear() {
        for (auto& l : of) l.clear();
    }
    void grow_to(std::size_t places) {
        for (auto& l : of) l.resize((places + 63) / 64, 0);
    }
    void set(unsigned layers, std::size_t i) {
        for (unsigned m = layers; m; m &= m - 1) set_bit(of[std::countr_zero(m)], i);
    }
    std::size_t words() const { return of[0].size(); }
    // Word w of the bits of any of `layers`.
    std::uint64_t any(unsigned layers, std::size_t w) const {
        std::uint64_t bits = 0;
        for (unsigned m = layers; m; m &= m - 1) bits |= of[std::countr_zero(m)][w];
        return bits;
    }
};

}  // namespace

// Buffers reused by every pass, and what a pass works out for the next of its steps.
struct OverlapPass::State {
    std::vector<Body*> bodies;              // the bodies on a watched layer, in list order
    std::vector<NodeId> ids;                // and their ids
    ShapeList rects;                        // their rectangles
    std::vector<Item> layer_shapes[kLayers];  // per layer: its body shapes, in body order
    std::vector<Cells> cells;
    Grid grid[kLayers];
    std::vector<int> body_at;               // per node slot: its body's index, if that body's id checks
    // Per body: the last area (by its turn in the pass) that found it, and the last that holds it.
    struct Mark {
        std::uint32_t found = 0;
        std::uint32_t held = 0;
    };
    std::vector<Mark> marks;
    std::vector<int> found;                 // by the area being brought up to date
    std::vector<int> newcomers;             // to it
    ShapeList area_shapes;
    AtOrigin at_origin;
    struct Report {
        Area* area;
        Body* body;
        bool enter;
    };
    std::vector<Report> reports;
    std::vector<std::uint32_t> holders;     // per node slot: the entries of the areas' lists naming it
    unsigned held = 0;     // layers that hold a shape, this pass
    unsigned gridded = 0;  // layers searched through their grid, this pass
    std::uint32_t turn = 0;  // of the area being brought up to date, this pass
    std::int64_t pairs = 0;  // of shapes that met, this pass

    // The tree's areas by the layers they watch (none when they do not monitor), and those
    // that may hold a body, each as bits over the areas' places in the tree's list: walking
    // the bits of the layers that hold a body walks the areas with something to do in list
    // order, and never looks at the others. Bits are only added between two rebuilds, made
    // when the list is compacted or an area in the tree changes what it watches: an area that
    // has left the tree keeps its bits until then, and is passed over.
    LayerBits watching;
    std::vector<std::uint64_t> holding;  // some: every area that holds a body, and maybe more
    std::size_t indexed = 0;  // entries of the tree's list with their bits
    std::uint64_t compacted = ~std::uint64_t{0};
    std::uint64_t watch_changes = ~std::uint64_t{0};
    unsigned watched = 0;  // layers that some listed area watches (or watched), this pass
    std::size_t watchers[kLayers] = {};  // per layer, how many listed areas watch (or watched) it

    // The tree's bodies by their layers, the same way.
    LayerBits on_layer;
    std::size_t bodies_indexed = 0;
    std::uint64_t bodies_compacted = ~std::uint64_t{0};
    std::uint64_t layer_changes = ~std::uint64_t{0};

    static unsigned look_of(const Area& a) { return a.monitoring_ ? a.mask_ & kGridLayers : 0u; }

    void list_areas(const SceneTree& tree, const std::vector<Area*>& areas, std::uint64_t compacted_now);
    void list_bodies(const SceneTree& tree, const std::vector<Body*>& all, std::uint64_t compacted_now);
    void bring_up_to_date(const SceneTree& tree, const std::vector<Area*>& areas);
    void place_bodies(const SceneTree& tree, const std::vector<Body*>& all);
    void find_bodies(const Area& a, unsigned look);
    void diff(Area& a, std::vector<Area::Inside>& inside);
    void deliver();
    int body_index(NodeId id) const {
        if (id.slot >= body_at.size()) return -1;
        const int bi = body_at[id.slot];
        return bi >= 0 && static_cast<std::size_t>(bi) < ids.size() && ids[static_cast<std::size_t>(bi)] == id ? bi : -1;
    }
    void count_holder(NodeId id, int by) {
        if (id.slot >= holders.size()) holders.resize(id.slot + 1, 0);
        holders[id.slot] += static_cast<std::uint32_t>(by);
    }
};

OverlapPass::OverlapPass() : state_(std::make_unique<State>()) {}
OverlapPass::~OverlapPass() = default;

void OverlapPass::run(const SceneTree& tree, const std::vector<Area*>& areas, std::uint64_t areas_compacted, const std::vector<Body*>& bodies,
                      std::uint64_t bodies_compacted) {
    State& s = *state_;
    s.list_areas(tree, areas, areas_compacted);
    s.list_bodies(tree, bodies, bodies_compacted);
    s.place_bodies(tree, bodies);
    s.marks.assign(s.bodies.size(), State::Mark{});
    s.reports.clear();
    s.turn = 0;
    s.pairs = 0;
    s.bring_up_to_date(tree, areas);
    s.deliver();
}

// Brings up to date, in list order, the lists of the areas that watch a layer holding a body
// this pass or that hold one.
void OverlapPass::State::bring_up_to_date(const SceneTree& tree, const std::vector<Area*>& areas) {
    for (std::size_t w = 0, words = holding.size(); w < words; ++w) {
        for (std::uint64_t bits = holding[w] | watching.any(held, w); bits; bits &= bits - 1) {
            const std::size_t i = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            Area* a = areas[i];
            if (!a || a->tree() != &tree) continue;
            // An area that can find nothing and holds nothing has nothing to report.
            const unsigned look = look_of(*a) & held;
            if (!look && a->inside_.empty()) {
                clear_bit(holding, i);
                continue;
            }
            ++turn;
            find_bodies(*a, look);
            diff(*a, a->inside_);
            if (a->inside_.empty()) clear_bit(holding, i);
        }
    }
}

std::int64_t OverlapPass::pairs() const { return state_->pairs; }

bool OverlapPass::may_hold(NodeId body) const {
    const State& s = *state_;
    return body.slot < s.holders.size() && s.holders[body.slot] != 0;
}

void OverlapPass::let_go(NodeId body, std::size_t entries) { state_->count_holder(body, -static_cast<int>(entries)); }

void OverlapPass::let_go(const Area& area) {
    for (const Area::Inside& in : area.inside_) state_->count_holder(in.body, -1);
}

// Gives the areas the tree listed since the last pass their bits, or all of them again once
// the list was compacted or an area changed what it watches, and the layers that some area
// watches.
void OverlapPass::State::list_areas(const SceneTree& tree, const std::vector<Area*>& areas, std::uint64_t compacted_now) {
    if (compacted_now != compacted || Area::watch_changes() != watch_changes) {
        compacted = compacted_now;
        watch_changes = Area::watch_changes();
        indexed = 0;
        watched = 0;
        for (std::size_t& w : watchers) w = 0;
        holding.clear();
        watching.clear();
    }
    const std::size_t n = areas.size();
    if (indexed == n) return;
    holding.resize((n + 63) / 64, 0);
    watching.grow_to(n);
    // What this reads of an area (its tree, switch, mask and list) shares one line.
    for (std::size_t i = indexed; i < n; ++i) {
        if (i + kAreasAhead < n && areas[i + kAreasAhead]) areas[i + kAreasAhead]->prefetch_pass();
        Area* a = areas[i];
        if (!a || a->tree() != &tree) continue;
        a->pass_index_ = static_cast<std::uint32_t>(i);
        const unsigned look = look_of(*a);
        watching.set(look, i);
        for (unsigned m = look; m; m &= m - 1) ++watchers[std::countr_zero(m)];
        if (!a->inside_.empty()) set_bit(holding, i);
        watched |= look;
    }
    indexed = n;
}

// Gives the bodies the tree listed since the last pass their bits, or all of them again once
// the list was compacted or a body changed its layers.
void OverlapPass::State::list_bodies(const SceneTree& tree, const std::vector<Body*>& all, std::uint64_t compacted_now) {
    if (compacted_now != bodies_compacted || Body::layer_changes() != layer_changes) {
        bodies_compacted = compacted_now;
        layer_changes = Body::layer_changes();
        bodies_indexed = 0;
        on_layer.clear();
    }
    const std::size_t n = all.size();
    if (bodies_indexed == n) return;
    on_layer.grow_to(n);
    for (std::size_t i = bodies_indexed; i < n; ++i) {
        const Body* b = all[i];
        if (b && b->tree() == &tree) on_layer.set(b->layer_ & kGridLayers, i);
    }
    bodies_indexed = n;
}

// Places the shapes of the bodies that some area may find, and builds the grids of the
// layers that hold many. A body on no watched layer can be found by nobody, and its shapes
// are not placed.
void OverlapPass::State::place_bodies(const SceneTree& tree, const std::vector<Body*>& all) {
    ++at_origin.pass;
    Node::tick_move_clock();
    at_origin.now = Node::move_clock();
    bodies.clear();
    ids.clear();
    rects.clear();
    for (auto& l : layer_shapes) l.clear();
    held = 0;
    if (!watched) return;
    WorldShape w;
    // The bodies on a watched layer, in list order.
    for (std::size_t wd = 0, words = on_layer.words(); wd < words; ++wd) {
        for (std::uint64_t bits = on_layer.any(watched, wd); bits; bits &= bits - 1) {
            Body* b = all[wd * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
            if (!b || b->tree() != &tree) continue;
            const unsigned layer = b->layer_ & watched;
            if (!layer) continue;
            const int bi = static_cast<int>(bodies.size());
            bool placed = false;
            for (const Shape* sh : b->shapes()) {
                if (sh->disabled() || sh->is_queued_for_deletion()) continue;
                Item it;
                it.owner = bi;
                if (sh->kind() == Shape::Kind::Circle) {
                    place(*sh, bi, at_origin, w);
                    it.x = w.center.x;
                    it.y = w.center.y;
                    it.r = w.radius;
                    it.rect = -1;
                } else {
                    it.x = it.y = it.r = 0.0;
                    it.rect = static_cast<int>(rects.size());
                    place(*sh, bi, at_origin, rects.add());
                }
                for (unsigned m = layer; m; m &= m - 1) layer_shapes[std::countr_zero(m)].push_back(it);
                placed = true;
            }
            // A body without a shape to find is not listed: no area can hold it past this pass.
            if (!placed) continue;
            bodies.push_back(b);
            ids.push_back(b->id());
            if (b->id().slot >= body_at.size()) body_at.resize(b->id().slot + 1, -1);
            body_at[b->id().slot] = bi;
            held |= layer;
        }
    }
    gridded = 0;
    for (unsigned m = held; m; m &= m - 1) {
        const int l = std::countr_zero(m);
        if (layer_shapes[l].size() <= kFewShapes || watchers[l] <= kFewWatchers) continue;
        gridded |= 1u << l;
        cells.clear();
        for (const Item& it : layer_shapes[l]) {
            if (it.rect >= 0) {
                cells.push_back(cells_of(rects[static_cast<std::size_t>(it.rect)]));
            } else {
                cells.push_back({cell_of(it.x - it.r), cell_of(it.y - it.r), cell_of(it.x + it.r), cell_of(it.y + it.r)});
            }
        }
        grid[l].build(layer_shapes[l], cells);
    }
}

// Lists in `found` the bodies with a shape that meets a shape of the area on the layers of
// `look`, each once, marking them with the area's turn.
void OverlapPass::State::find_bodies(const Area& a, unsigned look) {
    found.clear();
    if (!look) return;
    area_shapes.clear();
    for (const Shape* sh : a.shapes()) {
        if (sh->disabled() || sh->is_queued_for_deletion()) continue;
        place(*sh, 0, at_origin, area_shapes.add());
    }
    auto test = [&](const WorldShape& as, const Item& it) {
        if (!meets(as, it, rects)) return;
        ++pairs;
        Mark& m = marks[static_cast<std::size_t>(it.owner)];
        if (m.found == turn) return;
        m.found = turn;
        found.push_back(it.owner);
    };
    for (const WorldShape& as : area_shapes) {
        for (unsigned m = look & ~gridded; m; m &= m - 1) {
            for (const Item& it : layer_shapes[std::countr_zero(m)]) test(as, it);
        }
        if (const unsigned in_grid = look & gridded) {
            const Cells c = cells_of(as);
            for (unsigned m = in_grid; m; m &= m - 1) grid[std::countr_zero(m)].find(c, [&](const Item& it) { test(as, it); });
        }
    }
}

// Brings the area's list up to the bodies found: what it held and did not find leaves (its
// count of pairs drops to 0), what it found and did not hold comes in. The newcomers are
// reported in creation order, then the leavers in the order they came in. The list is only
// read, but for the leavers: every entry that stays keeps a count of pairs above 0.
void OverlapPass::State::diff(Area& a, std::vector<Area::Inside>& inside) {
    std::size_t left = 0;
    // A crowd's lists are far larger than the caches: ask for them ahead of their turn.
    const std::size_t n = inside.size(), ahead = n > kListAhead ? n - kListAhead : 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (k < ahead) __builtin_prefetch(&inside[k + kListAhead]);
        Area::Inside& in = inside[k];
        const int bi = body_index(in.body);
        if (bi >= 0 && marks[static_cast<std::size_t>(bi)].found == turn) {
            marks[static_cast<std::size_t>(bi)].held = turn;
        } else {
            in.pairs = 0;
            ++left;
        }
    }
    newcomers.clear();
    for (int bi : found) {
        if (marks[static_cast<std::size_t>(bi)].held != turn) newcomers.push_back(bi);
    }
    if (newcomers.size() > 1) std::sort(newcomers.begin(), newcomers.end());  // body list order is creation order
    for (int bi : newcomers) reports.push_back({&a, bodies[static_cast<std::size_t>(bi)], true});
    if (!left) return;
    for (const auto& in : inside) {
        if (in.pairs != 0) continue;
        count_holder(in.body, -1);
        if (Node* b = resolve_node(in.body)) reports.push_back({&a, static_cast<Body*>(b), false});
    }
    std::erase_if(inside, [](const Area::Inside& i) { return i.pairs == 0; });
}

// Applies all membership changes before the first call-back, so that every area's list
// already shows this step's state when any report arrives.
void OverlapPass::State::deliver() {
    for (const auto& r : reports) {
        if (!r.enter) continue;
        r.area->inside_.push_back({r.body->id(), 1});
        set_bit(holding, r.area->pass_index_);
        count_holder(r.body->id(), 1);
    }
    for (const auto& r : reports) {
        if (!r.area->in_tree() || !r.body->in_tree()) continue;
        if (r.enter) r.area->report_enter(r.body);
        else r.area->report_exit(r.body);
    }
}

}  // namespace engine
