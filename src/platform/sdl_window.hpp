// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's window on the desktop: a smallest size, an icon, fullscreen that also works with
// no window manager, and the logical 1920x1080 picture kept fitted into what the window really
// is, whatever the desktop made of a request.

#include <SDL.h>

#include <filesystem>

namespace platform {

// Sets the window's icon from an SVG picture; false (and no icon) when it cannot be read.
bool set_window_icon(SDL_Window* window, const std::filesystem::path& svg);

class WindowFrame {
public:
    static constexpr int kMinWidth = 960, kMinHeight = 540;  // 16:9, half the logical screen

    WindowFrame(SDL_Window* window, SDL_Renderer* renderer);

    // F11 and Alt+Enter. Under a window manager this asks it for fullscreen; with none (a bare
    // X server) nobody would answer, so the window itself goes borderless over the display.
    void toggle_fullscreen();
    bool fullscreen() const { return mode_ != Mode::Windowed; }
    // On SDL_WINDOWEVENT_SIZE_CHANGED.
    void size_changed();
    // Once a frame: a while after a toggle, checks what the desktop really did.
    void on_frame();

private:
    enum class Mode { Windowed, Fullscreen, ByHand };
    // Compares the window's real size with SDL's idea of it, and mends SDL's when they differ
    // (a refused fullscreen request leaves SDL believing in a size that never came).
    void check();
    void fullscreen_by_hand();
    void fit();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    Mode mode_ = Mode::Windowed;
    SDL_Rect saved_{};     // the window's place before fullscreen
    Uint64 check_at_ = 0;  // SDL ticks; 0 when nothing is pending
};

}  // namespace platform
