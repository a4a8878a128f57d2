// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/buttons.hpp"

#include <algorithm>

namespace engine {

// Finds where nodes lie on the screen and which buttons take input. The screen_rect overloads
// carry a node's shape through its global transform and return an upright box around it, which
// joined can merge with others, while collect walks the tree for buttons.
Rect Rect::joined(const Rect& o) const {
    if (w <= 0.0 && h <= 0.0) return o;
    if (o.w <= 0.0 && o.h <= 0.0) return *this;
    const double l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
}

namespace {

// The box around the local rectangle (-h.x..h.x, -h.y..h.y) shifted by `o`, once transformed.
Rect box(const Transform& t, Vec2 o, Vec2 h) {
    // All four corners are needed because a turn can make any of them the outermost: half sizes
    // (10, 5) turned a quarter give a box 10 wide and 20 high.
    double l = 1e300, top = 1e300, r = -1e300, b = -1e300;
    for (const Vec2 c : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{-h.x, h.y}, Vec2{h.x, h.y}}) {
        const Vec2 p = t.apply(o + c);
        l = std::min(l, p.x), top = std::min(top, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
    }
    return {l, top, r - l, b - top};
}

void collect(const Node& n, std::vector<const Button*>& out) {
    // Leaving here drops the whole subtree, whereas a button stopped by a pause still has its
    // children searched.
    if (!n.visible()) return;
    if (auto* b = dynamic_cast<const Button*>(&n); b && b->can_process()) out.push_back(b);
    for (const auto& c : n.children()) collect(*c, out);
}

}  // namespace

Rect screen_rect(const MouseTarget& t) {
    const Transform g = t.global_transform();
    if (t.radius > 0.0) {
        const double r = t.radius * g.mean_scale();
        const Vec2 c = g.origin();
        return {c.x - r, c.y - r, 2 * r, 2 * r};
    }
    return box(g, {}, t.size * 0.5);
}

Rect screen_rect(const Sprite& s) {
    const Picture* p = s.picture();
    if (!p) return {};
    const Vec2 h{p->width * 0.5, p->height * 0.5};
    // An uncentred picture has its top-left corner at the offset, so its middle lies half a size
    // further.
    return box(s.global_transform(), s.centered ? s.offset : s.offset + h, h);
}

std::vector<const Button*> buttons_taking_input(const Node& root) {
    std::vector<const Button*> out;
    collect(root, out);
    return out;
}

}  // namespace engine
