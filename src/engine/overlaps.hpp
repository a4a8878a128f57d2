// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlap pass: once per fixed step, before the nodes' steps, it places the shapes of the
// bodies and areas on the screen, finds which of them meet and brings every area's list of
// bodies inside up to date, then reports who came in and who left.
//
// The tree calls it, as a world calls one of its phases; it keeps from step to step only its
// buffers (the shapes placed, a grid per collision layer, the placement memo), so that a step
// allocates nothing once warm, the order in which bodies enter, per body how many entries of
// the areas' lists name it (so that a body that goes is looked for only where it may be), and
// the areas by the layers they watch and the bodies by their layers (so that an area watching
// only empty layers, and holding nothing, costs nothing, and so does a body on layers nobody
// watches).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/node.hpp"

namespace engine {

class SceneTree;
class Area;
class Body;

class OverlapPass {
public:
    OverlapPass();
    ~OverlapPass();
    OverlapPass(const OverlapPass&) = delete;
    OverlapPass& operator=(const OverlapPass&) = delete;

    // One pass over the tree's kind lists, which may hold nullptr and nodes that have left
    // `tree`. Every area's list is updated before the first report goes out, so that each
    // report finds every list showing this step's state.
    // Each list only grows at its end between two passes, unless its count of compactions
    // changes.
    void run(const SceneTree& tree, const std::vector<Area*>& areas, std::uint64_t areas_compacted, const std::vector<Body*>& bodies,
             std::uint64_t bodies_compacted);
    // How many pairs of shapes met in the last pass: an area's shape and a body's.
    std::int64_t pairs() const;

    // Whether some area's list may name `body`; false only when none does, so that a body
    // that goes need not be looked for in every list.
    bool may_hold(NodeId body) const;
    // The lists have dropped `entries` entries naming `body`, or all of `area`'s entries (an
    // area that goes with what it held).
    void let_go(NodeId body, std::size_t entries);
    void let_go(const Area& area);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
