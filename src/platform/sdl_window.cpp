// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl_window.hpp"

#include <SDL_image.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <optional>
#include <utility>

// Xlib comes in through SDL_syswm.h; it defines macros such as None and Always, so this file
// includes nothing of the engine.

namespace platform {

namespace {

constexpr Uint64 kWait = 300;  // ms a window manager gets to carry out a request

#ifdef ATALAYA_X11
bool x11(SDL_Window* w, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

// The window named by a window property, or 0.
Window window_in(Display* d, Window w, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, remaining = 0;
    unsigned char* data = nullptr;
    Window r = 0;
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &n, &remaining, &data) == Success &&
        type == XA_WINDOW && format == 32 && n == 1) {
        r = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return r;
}
#endif

// The window's size as the display server has it (SDL keeps its own copy, which a refused
// request leaves wrong), when it can be asked.
std::optional<std::pair<int, int>> real_size(SDL_Window* w) {
#ifdef ATALAYA_X11
    SDL_SysWMinfo info;
    XWindowAttributes a;
    if (x11(w, info) && XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) {
        return std::make_pair(a.width, a.height);
    }
#else
    (void)w;
#endif
    return std::nullopt;
}

// Whether a window manager runs: on X it names its check window on the root, and the check
// window names itself (a manager gone leaves the first behind). Other desktops always have one.
bool has_window_manager(SDL_Window* w) {
#ifdef ATALAYA_X11
    SDL_SysWMinfo info;
    if (!x11(w, info)) return true;
    Display* d = info.info.x11.display;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const Window child = window_in(d, DefaultRootWindow(d), check);
    if (!child) return false;
    XSync(d, False);
    auto previous = XSetErrorHandler(ignore_errors);  // the check window may be gone
    const Window own = window_in(d, child, check);
    XSync(d, False);
    XSetErrorHandler(previous);
    return own == child;
#else
    (void)w;
    return true;
#endif
}

}  // namespace

bool set_window_icon(SDL_Window* window, const std::filesystem::path& svg) {
    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    if (!rw) return false;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 64, 64);
    SDL_RWclose(rw);
    if (!s) return false;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
    return true;
}

WindowFrame::WindowFrame(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {
    int width = kMinWidth, height = kMinHeight;
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &r) == 0 && r.w > 0 && r.h > 0) {
        // On a display smaller than that, the largest 16:9 that fits.
        const double k = std::min({1.0, r.w / static_cast<double>(width), r.h / static_cast<double>(height)});
        width = static_cast<int>(width * k);
        height = static_cast<int>(height * k);
    }
    SDL_SetWindowMinimumSize(window_, width, height);
    fit();
}

void WindowFrame::toggle_fullscreen() {
    switch (mode_) {
        case Mode::Windowed:
            SDL_GetWindowPosition(window_, &saved_.x, &saved_.y);
            SDL_GetWindowSize(window_, &saved_.w, &saved_.h);
            if (has_window_manager(window_) && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
                mode_ = Mode::Fullscreen;
            } else {
                fullscreen_by_hand();
            }
            break;
        case Mode::Fullscreen:
            SDL_SetWindowFullscreen(window_, 0);
            mode_ = Mode::Windowed;
            break;
        case Mode::ByHand:
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, saved_.w, saved_.h);
            SDL_SetWindowPosition(window_, saved_.x, saved_.y);
            mode_ = Mode::Windowed;
            break;
    }
    check_at_ = SDL_GetTicks64() + kWait;
    fit();
}

void WindowFrame::fullscreen_by_hand() {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &r) != 0) return;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, r.x, r.y);
    SDL_SetWindowSize(window_, r.w, r.h);
    mode_ = Mode::ByHand;
}

void WindowFrame::size_changed() {
    // Right after a toggle the desktop is still at work: only keep the picture fitted.
    if (!check_at_) check();
    fit();
}

void WindowFrame::on_frame() {
    if (check_at_ && SDL_GetTicks64() >= check_at_) {
        check_at_ = 0;
        check();
        fit();
    }
}

void WindowFrame::check() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (const auto real = real_size(window_); real && *real != std::make_pair(w, h)) {
        if (mode_ == Mode::Fullscreen) {
            // Refused (or the manager is gone): out of SDL's fullscreen, and do it by hand.
            SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowSize(window_, real->first, real->second);
            fullscreen_by_hand();
            return;
        }
        // SDL_SetWindowSize also holds the smallest size.
        SDL_SetWindowSize(window_, real->first, real->second);
        return;
    }
    // A bare X server lets anyone resize the window below its smallest size.
    if (mode_ == Mode::Windowed && (w < kMinWidth || h < kMinHeight)) {
        int minw = 0, minh = 0;
        SDL_GetWindowMinimumSize(window_, &minw, &minh);
        if (w < minw || h < minh) SDL_SetWindowSize(window_, std::max(w, minw), std::max(h, minh));
    }
}

void WindowFrame::fit() {
    // The renderer letterboxes into its output; asked again, it takes the output as it is now.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    SDL_RenderSetLogicalSize(renderer_, 1920, 1080);
}

}  // namespace platform
