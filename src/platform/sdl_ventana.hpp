#pragma once
// The game's window on the desktop: a smallest size, an icon, fullscreen that also works with
// no window manager, and the logical 1920x1080 picture kept fitted into what the window really
// is, whatever the desktop made of a request.

#include <SDL.h>

#include <filesystem>

namespace platform {

// Sets the window's icon from an SVG picture; false (and no icon) when it cannot be read.
bool pon_icono(SDL_Window* window, const std::filesystem::path& svg);

class Ventana {
public:
    static constexpr int kMinAncho = 960, kMinAlto = 540;  // 16:9, half the logical screen

    Ventana(SDL_Window* window, SDL_Renderer* renderer);

    // F11 and Alt+Enter. Under a window manager this asks it for fullscreen; with none (a bare
    // X server) nobody would answer, so the window itself goes borderless over the display.
    void alterna_pantalla_completa();
    bool pantalla_completa() const { return modo_ != Modo::Ventana; }
    // On SDL_WINDOWEVENT_SIZE_CHANGED.
    void tamano_cambiado();
    // Once a frame: a while after a toggle, checks what the desktop really did.
    void cada_frame();

private:
    enum class Modo { Ventana, Completa, AMano };
    // Compares the window's real size with SDL's idea of it, and mends SDL's when they differ
    // (a refused fullscreen request leaves SDL believing in a size that never came).
    void comprueba();
    void a_mano();
    void encaja();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    Modo modo_ = Modo::Ventana;
    SDL_Rect guardada_{};      // the window's place before fullscreen
    Uint64 revisar_en_ = 0;    // SDL ticks; 0 when nothing is pending
};

}  // namespace platform
