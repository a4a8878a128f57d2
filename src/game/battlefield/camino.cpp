// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/battlefield/camino.hpp"

#include <array>

#include "engine/node.hpp"

namespace atalaya {

namespace {

// Lanes from the exit (-90, 805), 90 px beyond the left edge, to their entries: lanes 1 and
// 2 come in from the lower right, lanes 3 and 4 from above the top edge.
const std::array<Camino, kCarriles>& carriles() {
    static const std::array<Camino, kCarriles> c{{
        {{-90, 805}, {412, 840}, {596, 637}, {949, 611}, {972, 225}, {1250, 200}, {1655, 837}, {2050, 1187}},
        {{-90, 805}, {435, 800}, {570, 610}, {925, 585}, {999, 185}, {1275, 165}, {1720, 837}, {2080, 1187}},
        {{-90, 805}, {412, 830}, {596, 637}, {949, 611}, {972, 238}, {1292, 190}, {1927, -40}},
        {{-90, 805}, {390, 798}, {605, 605}, {975, 590}, {950, 220}, {1250, 165}, {1927, -40}},
    }};
    return c;
}

}  // namespace

Camino caminito(int cual) {
    if (cual < 1 || cual > kCarriles) return {};
    return carriles()[static_cast<std::size_t>(cual - 1)];
}

bool Caminante::camina(double speed, double delta, engine::Node& walker) {
    if (path.size() < 2 || !move) return false;
    double budget = speed * delta;
    while (budget > 0.0 && path.size() >= 2) {
        const Punto from = path.back();
        const Punto to = path[path.size() - 2];
        const double d = from.distance_to(to);
        if (d <= budget) {
            path.pop_back();
            budget -= d;
        } else {
            path.back() = from + (to - from) * (budget / d);
            budget = 0.0;
        }
    }
    walker.set_position(path.back());
    if (path.size() < 2) {
        path.clear();
        return true;
    }
    return false;
}

}  // namespace atalaya
