#include "platform/sdl_ventana.hpp"

#include <SDL_image.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <optional>
#include <utility>

// Xlib comes in through SDL_syswm.h; it defines macros such as None and Always, so this file
// includes nothing of the engine.

namespace platform {

namespace {

constexpr Uint64 kEspera = 300;  // ms a window manager gets to carry out a request

#ifdef ATALAYA_X11
bool x11(SDL_Window* w, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11;
}

int ignora(Display*, XErrorEvent*) { return 0; }

// The window named by a window property, or 0.
Window ventana_en(Display* d, Window w, Atom propiedad) {
    Atom tipo = 0;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* datos = nullptr;
    Window r = 0;
    if (XGetWindowProperty(d, w, propiedad, 0, 1, False, XA_WINDOW, &tipo, &formato, &n, &resto, &datos) == Success &&
        tipo == XA_WINDOW && formato == 32 && n == 1) {
        r = static_cast<Window>(*reinterpret_cast<unsigned long*>(datos));
    }
    if (datos) XFree(datos);
    return r;
}
#endif

// The window's size as the display server has it (SDL keeps its own copy, which a refused
// request leaves wrong), when it can be asked.
std::optional<std::pair<int, int>> tamano_real(SDL_Window* w) {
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
bool hay_gestor(SDL_Window* w) {
#ifdef ATALAYA_X11
    SDL_SysWMinfo info;
    if (!x11(w, info)) return true;
    Display* d = info.info.x11.display;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const Window hija = ventana_en(d, DefaultRootWindow(d), check);
    if (!hija) return false;
    XSync(d, False);
    auto antes = XSetErrorHandler(ignora);  // the check window may be gone
    const Window propia = ventana_en(d, hija, check);
    XSync(d, False);
    XSetErrorHandler(antes);
    return propia == hija;
#else
    (void)w;
    return true;
#endif
}

}  // namespace

bool pon_icono(SDL_Window* window, const std::filesystem::path& svg) {
    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    if (!rw) return false;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 64, 64);
    SDL_RWclose(rw);
    if (!s) return false;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
    return true;
}

Ventana::Ventana(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {
    int ancho = kMinAncho, alto = kMinAlto;
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &r) == 0 && r.w > 0 && r.h > 0) {
        // On a display smaller than that, the largest 16:9 that fits.
        const double k = std::min({1.0, r.w / static_cast<double>(ancho), r.h / static_cast<double>(alto)});
        ancho = static_cast<int>(ancho * k);
        alto = static_cast<int>(alto * k);
    }
    SDL_SetWindowMinimumSize(window_, ancho, alto);
    encaja();
}

void Ventana::alterna_pantalla_completa() {
    switch (modo_) {
        case Modo::Ventana:
            SDL_GetWindowPosition(window_, &guardada_.x, &guardada_.y);
            SDL_GetWindowSize(window_, &guardada_.w, &guardada_.h);
            if (hay_gestor(window_) && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
                modo_ = Modo::Completa;
            } else {
                a_mano();
            }
            break;
        case Modo::Completa:
            SDL_SetWindowFullscreen(window_, 0);
            modo_ = Modo::Ventana;
            break;
        case Modo::AMano:
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, guardada_.w, guardada_.h);
            SDL_SetWindowPosition(window_, guardada_.x, guardada_.y);
            modo_ = Modo::Ventana;
            break;
    }
    revisar_en_ = SDL_GetTicks64() + kEspera;
    encaja();
}

void Ventana::a_mano() {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &r) != 0) return;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, r.x, r.y);
    SDL_SetWindowSize(window_, r.w, r.h);
    modo_ = Modo::AMano;
}

void Ventana::tamano_cambiado() {
    // Right after a toggle the desktop is still at work: only keep the picture fitted.
    if (!revisar_en_) comprueba();
    encaja();
}

void Ventana::cada_frame() {
    if (revisar_en_ && SDL_GetTicks64() >= revisar_en_) {
        revisar_en_ = 0;
        comprueba();
        encaja();
    }
}

void Ventana::comprueba() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (const auto real = tamano_real(window_); real && *real != std::make_pair(w, h)) {
        if (modo_ == Modo::Completa) {
            // Refused (or the manager is gone): out of SDL's fullscreen, and do it by hand.
            SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowSize(window_, real->first, real->second);
            a_mano();
            return;
        }
        // SDL_SetWindowSize also holds the smallest size.
        SDL_SetWindowSize(window_, real->first, real->second);
        return;
    }
    // A bare X server lets anyone resize the window below its smallest size.
    if (modo_ == Modo::Ventana && (w < kMinAncho || h < kMinAlto)) {
        int minw = 0, minh = 0;
        SDL_GetWindowMinimumSize(window_, &minw, &minh);
        if (w < minw || h < minh) SDL_SetWindowSize(window_, std::max(w, minw), std::max(h, minh));
    }
}

void Ventana::encaja() {
    // The renderer letterboxes into its output; asked again, it takes the output as it is now.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    SDL_RenderSetLogicalSize(renderer_, 1920, 1080);
}

}  // namespace platform
