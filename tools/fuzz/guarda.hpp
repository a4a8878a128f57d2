// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fuzzer's guard on the buttons, as a player's clicks find them. Every button that takes
// input lies wholly on the 1920x1080 screen, and a click at its centre reaches it, unless what
// covers it is meant to: an open menu over the map and the HUD (two menus of two buildings may
// overlap), a deployment area over all but the menus while a recruit waits, a panel that holds
// the battle's clicks (the question before leaving, the game over, the pause), one panel over
// another in their draw order. So a menu pushed
// off the screen, or the next-wave shield over a menu or a building, is caught in the frame it
// happens.

#include <cstdint>
#include <string>

#include "engine/scene_tree.hpp"

namespace fuzz {

class Guarda {
public:
    // What is wrong with the buttons now, or "".
    std::string comprueba(engine::SceneTree& tree);

private:
    std::uint64_t ultima_ = 0;  // the buttons and their places when last checked
};

}  // namespace fuzz
