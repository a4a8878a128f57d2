// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/buildings/colocacion.hpp"

#include <algorithm>
#include <cmath>

#include "engine/nodes.hpp"

namespace atalaya {

namespace {

// Recursion visits children even where the node itself is neither a click target nor a picture, so
// plain grouping nodes add nothing but what hangs below them.
void junta(const engine::Node& n, engine::Rect& r) {
    if (const auto* t = dynamic_cast<const engine::MouseTarget*>(&n)) r = r.joined(engine::screen_rect(*t));
    if (const auto* s = dynamic_cast<const engine::Sprite*>(&n)) r = r.joined(engine::screen_rect(*s));
    for (const auto& c : n.children()) junta(*c, r);
}

}  // namespace

engine::Rect caja(const std::vector<const engine::Node*>& partes) {
    engine::Rect r;
    for (const engine::Node* p : partes) junta(*p, r);
    return r;
}

engine::Vec2 coloca(const engine::Rect& menu, const engine::Rect* edificio) {
    engine::Vec2 d;
    // The flip is judged from the place the menu has now: a top at y = 5 flips, one at y = 8
    // stays. Without a building only the slides below apply.
    if (edificio && menu.y < kPantalla.y + kMargen) {
        // Under the building, as far from it as it stood above (the art may overlap a little).
        const double hueco = std::max(edificio->y - menu.bottom(), kHolgura);
        // A menu from -60 to 40 above a button from 50 to 150 has a gap of 10, so it moves down
        // 220 and its top lands at 160.
        d.y = edificio->bottom() + hueco - menu.y;
    }
    if (menu.y + d.y < kPantalla.y + kMargen) d.y = kPantalla.y + kMargen - menu.y;
    // Tested after the top edge and including any flip, so for a menu too tall to fit the bottom
    // edge wins. Sideways the left edge is tested last and wins.
    if (menu.bottom() + d.y > kPantalla.bottom() - kMargen) d.y = kPantalla.bottom() - kMargen - menu.bottom();
    if (menu.right() > kPantalla.right() - kMargen) d.x = kPantalla.right() - kMargen - menu.right();
    if (menu.x + d.x < kPantalla.x + kMargen) d.x = kPantalla.x + kMargen - menu.x;
    // By whole pixels, away from the edge.
    auto entero = [](double v) { return v < 0 ? std::floor(v) : std::ceil(v); };
    // Rounding to the nearest pixel could leave part of the menu inside the margin: -3.2 becomes
    // -4, and 3.2 becomes 4.
    return {entero(d.x), entero(d.y)};
}

engine::Vec2 pon_en_pantalla(const std::vector<engine::Node*>& partes, const engine::Rect* edificio) {
    const engine::Vec2 d = coloca(caja({partes.begin(), partes.end()}), edificio);
    for (engine::Node* p : partes) p->set_position(p->position() + d);
    return d;
}

}  // namespace atalaya
