// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The buttons a player can use now, and where they lie on the screen: for the report, for
// the code that keeps menus on the screen, and for the tests and the fuzzer that click them.

#include <vector>

#include "engine/math.hpp"
#include "engine/nodes.hpp"

namespace engine {

// An axis-aligned rectangle of the screen: its top-left corner and its size.
struct Rect {
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    Vec2 centre() const { return {x + w * 0.5, y + h * 0.5}; }
    bool within(const Rect& o) const { return x >= o.x && y >= o.y && right() <= o.right() && bottom() <= o.bottom(); }
    // The smallest rectangle holding both; an empty one (no size) holds nothing.
    Rect joined(const Rect& o) const;
};

// Where a pointer target reaches on the screen, as the box around its rectangle or disc.
Rect screen_rect(const MouseTarget& t);
// The box a sprite's picture covers on the screen; empty without a picture.
Rect screen_rect(const Sprite& s);

// Every button below `root` that takes input now, in tree order: shown with all its ancestors,
// and running (a pause stops all but those marked to run always).
std::vector<const Button*> buttons_taking_input(const Node& root);

}  // namespace engine
