// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What only the window's side of the game does, through SDL: the window itself, and the
// pictures of a headless run's screenshots. The game's binary has no SDL in it: it opens a
// module of its own (atalaya_ventana.so, beside it or where it is installed) the first time it
// needs that side, so a headless run that draws nothing starts without the seventy-odd
// libraries SDL, its image and font libraries and their decoders bring. The tests and tools
// link that side in.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene_tree.hpp"

namespace app {

struct Options;

// Draws the whole tree into a picture, and answers it as a PNG file's bytes; throws
// AssetError on failure.
class Camara {
public:
    virtual ~Camara() = default;
    virtual std::string capture(engine::SceneTree& tree) = 0;
};

struct Ventana {
    int (*run_window)(const Options& o);
    std::unique_ptr<Camara> (*camara)(const std::filesystem::path& assets);
    // Opens every face the labels draw with, as SDL_ttf does to draw with them.
    void (*check_fonts)(const std::filesystem::path& assets);
};

// The window's side, opened once; throws AssetError saying why when it cannot be.
const Ventana& ventana();

// Finds and opens every face the labels draw with, as a renderer does at start, for a run that
// draws nothing: a missing or corrupt font stops any run at start. The game's binary opens
// them through FreeType alone (the font library under SDL_ttf), without the window's side.
void check_fonts(const std::filesystem::path& assets);

}  // namespace app
