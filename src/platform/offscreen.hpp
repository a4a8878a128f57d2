// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing the scene tree with no display: SDL's offscreen video driver and software renderer,
// into a 1920x1080 texture that can be saved as a PNG.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene_tree.hpp"
#include "platform/sdl_video.hpp"

namespace platform {

class Offscreen {
public:
    explicit Offscreen(const std::filesystem::path& assets);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;
    SdlRenderer& renderer() { return *draw_; }
    // Draws the whole tree into the picture.
    void draw(engine::SceneTree& tree);
    // Draws the whole tree and answers the picture as a PNG file's bytes; throws AssetError on failure.
    std::string capture(engine::SceneTree& tree);

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    std::unique_ptr<SdlRenderer> draw_;
};

}  // namespace platform
