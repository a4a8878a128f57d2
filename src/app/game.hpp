// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running game: the logic registry, the template library over the assets folder and the
// scene tree, wired together and opened on a first screen.

#include <filesystem>
#include <string>

#include "engine/nodes.hpp"
#include "engine/scene_tree.hpp"
#include "engine/templates.hpp"

namespace app {

inline constexpr const char* kFirstScreen = "eltejon";

// The assets folder: $ATALAYA_ASSETS, else beside the executable (or one folder up, as in
// build/), else the source tree the game was built from.
std::filesystem::path find_assets();
// The folder the running binary is in (the working folder when that cannot be told).
std::filesystem::path executable_dir();

struct Game {
    explicit Game(const std::filesystem::path& assets);
    engine::LogicRegistry registry;
    engine::TemplateLibrary library;
    engine::SceneTree tree;
};

}  // namespace app
