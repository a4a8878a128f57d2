// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the game is made of, for the tools that plan and weigh battles (the balance tool, the
// planner): the kinds with their sides, prices, bounties, hut-menu places and upgrades, the
// battle's build slots, the lanes the attackers walk, the waves' shield times, and the
// battle's starting lives and coins. Read from the game itself, so no tool keeps a copy.

#include <nlohmann/json.hpp>

#include "engine/scene_tree.hpp"
#include "engine/templates.hpp"

namespace app {

// The catalogue, with the slots of the battle showing in `tree` and the build menu as
// `templates` lay it out; null when no battle is showing.
nlohmann::json catalogue(engine::TemplateLibrary& templates, const engine::SceneTree& tree);

}  // namespace app
