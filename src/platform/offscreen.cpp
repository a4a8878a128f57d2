// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/offscreen.hpp"

#include <cstdlib>

#include "engine/templates.hpp"

namespace platform {

Offscreen::Offscreen(const std::filesystem::path& assets) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The software renderer draws straight into memory; an accelerated window framebuffer
    // would only load a GL driver for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw engine::AssetError(std::string("screenshots: SDL video: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    window_ = SDL_CreateWindow("atalaya", 0, 0, 1920, 1080, SDL_WINDOW_HIDDEN);
    if (!window_) throw engine::AssetError(std::string("screenshots: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) throw engine::AssetError(std::string("screenshots: ") + SDL_GetError());
    target_ = SDL_CreateTexture(renderer_, SdlRenderer::kFormat, SDL_TEXTUREACCESS_TARGET, 1920, 1080);
    SDL_SetRenderTarget(renderer_, target_);
    draw_ = std::make_unique<SdlRenderer>(renderer_, assets);
}

Offscreen::~Offscreen() {
    draw_.reset();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Offscreen::draw(engine::SceneTree& tree) {
    draw_->begin_frame({0.05, 0.07, 0.12, 1});
    tree.draw(*draw_);
    SDL_RenderFlush(renderer_);  // the software renderer batches: carry the drawing out now
}

std::string Offscreen::capture(engine::SceneTree& tree) {
    draw(tree);
    return draw_->png(1920, 1080);
}

}  // namespace platform
