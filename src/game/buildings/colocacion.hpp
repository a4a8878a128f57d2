// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeping a building's menus on the screen. A menu is laid out in its template above its
// building; near the top edge it flips below the building, keeping its distance, and near a
// side it slides along, so that every button of it lies wholly on the 1920x1080 screen
// whatever slot the building stands on. Moving a menu moves only how it looks and where it
// takes clicks: what its buttons do stays the same.

#include <vector>

#include "engine/buttons.hpp"
#include "engine/node.hpp"

namespace atalaya {

inline constexpr engine::Rect kPantalla{0, 0, 1920, 1080};
inline constexpr double kMargen = 8;  // px kept between a menu and the screen's edge
inline constexpr double kHolgura = 8;  // px at least between a flipped menu and its building

// The box on the screen of every button and picture at or below these nodes, shown or not.
engine::Rect caja(const std::vector<const engine::Node*>& partes);

// How far to move a menu whose box is `menu` to keep it on the screen. `edificio` is the box
// of the building's own button, for a menu that stands above it: one that crosses the top edge
// goes under it. Without it the menu only slides.
engine::Vec2 coloca(const engine::Rect& menu, const engine::Rect* edificio);

// Moves the nodes of a menu (`partes`, together) from where they stand, their template's place,
// so that the menu lies on the screen; answers how far, below its building when `y` is above 0.
engine::Vec2 pon_en_pantalla(const std::vector<engine::Node*>& partes, const engine::Rect* edificio);

}  // namespace atalaya
