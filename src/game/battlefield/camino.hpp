// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four lanes and the walking step that every walker uses.
//
// A lane is a list of points from the common exit (index 0) to its entry (last). A walker
// owns its own list and consumes it from the end: the last point is where it stands, the
// points before it are the corners still ahead, its destination first.

#include <vector>

#include "engine/math.hpp"
#include "engine/pool.hpp"

namespace engine {
class Node;
}

namespace atalaya {

using Punto = engine::Vec2;
// Beside the walker that consumes it, out of the node pool: a step reads it.
using Camino = engine::PoolVector<Punto>;

inline constexpr int kCarriles = 4;

// A new copy of lane `cual` (1 to 4), exit first; an empty list for any other number.
Camino caminito(int cual);

// The walking state of a walker: its remaining points and whether it may walk this step.
struct Caminante {
    Camino path;
    bool move = true;

    // One fixed step of `delta` seconds at `speed` px/s: walks along the corners, spending
    // the whole budget, and places `walker` on the last point. Answers true in the one step
    // in which the destination is reached (the path is then empty and stays so).
    bool camina(double speed, double delta, engine::Node& walker);
    bool terminado() const { return path.empty(); }
    // Asks for the corners the next step walks from, ahead of it.
    void prefetch() const {
        if (path.size() >= 2) __builtin_prefetch(&path[path.size() - 2]);
    }
};

}  // namespace atalaya
