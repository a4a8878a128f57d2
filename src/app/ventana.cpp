// The game in a window: 1280x720 at start, resizable down to 960x540, F11 or Alt+Enter for
// fullscreen; the logical 1920x1080 screen is scaled to fit with bars and the mouse is mapped
// into it; the cursor is a hand over what a click would reach. Each frame shown runs on the
// frame clock in real time (app/reloj.hpp); 60 frames a second are shown, so the frame-counted
// clocks keep the pace the game was designed for.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/ejecucion.hpp"
#include "app/juego.hpp"
#include "app/reloj.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_window.hpp"
#include "platform/sdl_video.hpp"

namespace app {

namespace {

// The keys the game has shortcuts for, by the names the scene tree hears.
const char* tecla(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE: return "space";
        case SDLK_ESCAPE: return "escape";
        case SDLK_n: return "n";
        case SDLK_f: return "f";
        case SDLK_m: return "m";
        case SDLK_p: return "p";
        default: return nullptr;
    }
}

constexpr double kSubida = 4.0;  // ms a frame may spend making textures of pictures rasterised ahead

// Paces the loop at 60 frames a second on the performance counter. Frame n is due n/60 s
// after the schedule began, so no rounding builds up (SDL_Delay alone, in whole
// milliseconds, runs about 62). A frame more than one period late starts a new schedule
// from now, so a stall is not followed by a burst of quick frames.
class Compas {
public:
    // Waits until the next frame is due.
    void esperar() {
        ++frames_;
        const Uint64 due = origin_ + frames_ * freq_ / kFrames;
        Uint64 now = SDL_GetPerformanceCounter();
        if (now > due + freq_ / kFrames) {
            origin_ = now;
            frames_ = 0;
            return;
        }
        // Sleep to within a millisecond of the deadline, to the microsecond (SDL_Delay takes
        // whole milliseconds), then yield for the rest: a sleep overshoots by a tenth of a
        // millisecond or so, more on a busy machine, and every yield is spent awake.
        const Uint64 margin = freq_ / 1000;
        if (now + margin < due) {
            std::this_thread::sleep_for(std::chrono::microseconds((due - margin - now) * 1'000'000 / freq_));
            now = SDL_GetPerformanceCounter();
        }
        while (now < due) {
            std::this_thread::yield();
            now = SDL_GetPerformanceCounter();
        }
    }

private:
    static constexpr Uint64 kFrames = 60;  // a second
    Uint64 freq_ = SDL_GetPerformanceFrequency();
    Uint64 origin_ = SDL_GetPerformanceCounter();
    Uint64 frames_ = 0;  // since origin_
};

bool puesta(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}

// With ATALAYA_TIEMPOS set, the drawing of each frame (the scene tree through the renderer, and
// the present) is timed on the performance counter, and every 300 frames its median and 90th
// percentile go to standard error with the renderer's name, the window's size in pixels, the units
// on the battlefield (of the groups "malos" and "buenos"), and the turned copies made meanwhile.
class Tiempos {
public:
    explicit Tiempos(SDL_Renderer* r) : on_(puesta("ATALAYA_TIEMPOS")), r_(r) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(r, &info) == 0) nombre_ = info.name;
        if (platform::gl_without_gpu(r)) nombre_ += " (drawn by the CPU)";
        ms_.reserve(kFrames);
    }
    void empieza() {
        if (on_) t0_ = SDL_GetPerformanceCounter();
    }
    void acaba(const engine::SceneTree& tree, platform::SdlRenderer& draw) {
        if (!on_) return;
        ms_.push_back(static_cast<double>(SDL_GetPerformanceCounter() - t0_) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()));
        if (ms_.size() < kFrames) return;
        std::sort(ms_.begin(), ms_.end());
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r_, &w, &h);
        const std::size_t unidades = tree.group_members("malos").size() + tree.group_members("buenos").size();
        std::cerr << "atalaya: drawing " << ms_[kFrames / 2] << " ms a frame (90% under " << ms_[kFrames * 9 / 10] << "), " << nombre_
                  << ' ' << w << 'x' << h << ", " << unidades << " on the battlefield";
        if (draw.turned_copies()) {
            const platform::TurnedCache& c = draw.turned_cache();
            std::cerr << ", " << c.misses() - fallos_ << " turned copies made (" << c.copies() << " kept, "
                      << c.bytes() / 1024 << " KiB)";
            fallos_ = c.misses();
        }
        std::cerr << '\n';
        ms_.clear();
    }

private:
    static constexpr std::size_t kFrames = 300;
    bool on_;
    SDL_Renderer* r_;
    std::string nombre_;
    Uint64 t0_ = 0;
    std::uint64_t fallos_ = 0;
    std::vector<double> ms_;
};

// A window needs a display. Without one SDL quietly picks its offscreen driver and the game
// would run on, unseen, until killed.
constexpr const char* kSinPantalla = "atalaya: no display: set DISPLAY, or use --headless";

engine::MouseButton boton(Uint8 b) {
    if (b == SDL_BUTTON_RIGHT) return engine::MouseButton::Right;
    if (b == SDL_BUTTON_MIDDLE) return engine::MouseButton::Middle;
    return engine::MouseButton::Left;
}

// SDL and the window's share of it: the window, its renderer, its frame on the desktop and
// the two cursors. Whatever was opened is closed in the reverse order, however far the
// opening went.
class Escritorio {
public:
    Escritorio() = default;
    Escritorio(const Escritorio&) = delete;
    Escritorio& operator=(const Escritorio&) = delete;
    ~Escritorio();

    // SDL with its video, refused with no display to show it on: 0, or the exit code.
    int inicia();
    // The window and its renderer, its icon and the cursors: 0, or the exit code.
    int abre(const std::filesystem::path& assets);
    // The hand over whatever a click would reach, the arrow elsewhere.
    void senala(bool sobre_algo);

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::optional<platform::WindowFrame> marco;

private:
    SDL_Renderer* crea_renderer();

    bool iniciado_ = false;
    SDL_Cursor* flecha_ = nullptr;
    SDL_Cursor* mano_ = nullptr;
    bool sobre_algo_ = false;
};

Escritorio::~Escritorio() {
    if (mano_) SDL_FreeCursor(mano_);
    if (flecha_) SDL_FreeCursor(flecha_);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (!iniciado_) return;
    TTF_Quit();
    SDL_Quit();
}

int Escritorio::inicia() {
    if (!puesta("DISPLAY") && !puesta("WAYLAND_DISPLAY") && !puesta("SDL_VIDEODRIVER")) {
        std::cerr << kSinPantalla << '\n';
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::cerr << "atalaya: cannot open a window: " << SDL_GetError() << " (try --headless)\n";
        return 1;
    }
    iniciado_ = true;
    if (const char* driver = SDL_GetCurrentVideoDriver();
        !driver || std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") {
        std::cerr << kSinPantalla << " (SDL's video driver is " << (driver ? driver : "none") << ")\n";
        return 2;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return 0;
}

SDL_Renderer* Escritorio::crea_renderer() {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0);
    // OpenGL drawn by the CPU (Mesa's llvmpipe and kin, as on a machine with no GPU driver or
    // under Xvfb) costs several cores for what SDL's own software renderer draws on part of one
    // (the idle battle, measured under Xvfb: about 150% of a core against 40% at 1280x720, 270%
    // against 30% at 1920x1080).
    if (r && !puesta("SDL_RENDER_DRIVER") && platform::gl_without_gpu(r)) {  // a driver asked for by name is kept
        SDL_DestroyRenderer(r);
        r = nullptr;
    }
    return r ? r : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

int Escritorio::abre(const std::filesystem::path& assets) {
    window = SDL_CreateWindow("Atalaya", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "atalaya: cannot open a window: " << SDL_GetError() << '\n';
        return 1;
    }
    renderer = crea_renderer();
    if (!renderer) {
        std::cerr << "atalaya: no renderer: " << SDL_GetError() << '\n';
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, 1920, 1080);
    marco.emplace(window, renderer);
    if (!platform::set_window_icon(window, assets / "pictures" / "tejon.svg")) {
        std::cerr << "atalaya: no window icon: " << IMG_GetError() << '\n';
    }
    flecha_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    mano_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (flecha_) SDL_SetCursor(flecha_);
    return 0;
}

void Escritorio::senala(bool sobre_algo) {
    if (sobre_algo == sobre_algo_) return;
    sobre_algo_ = sobre_algo;
    if (SDL_Cursor* c = sobre_algo ? mano_ : flecha_) SDL_SetCursor(c);
}

// The sound device when it opens, silence otherwise (said on standard error when SDL_mixer
// says why).
engine::AudioSink* elige_sonido(platform::MixerAudio& mixer, platform::SilentAudio& silencio) {
    if (mixer.open()) return &mixer;
    if (!mixer.error().empty()) std::cerr << "atalaya: no sound: " << mixer.error() << '\n';
    return &silencio;
}

// The game played in an open window: input from SDL's events into the scene tree, each
// frame run on the frame clock in real time, then drawn and paced at 60 frames a second.
class Ventana {
public:
    Ventana(Escritorio& escritorio, std::unique_ptr<Juego> juego, const std::filesystem::path& assets,
            const std::string& escena);
    Ventana(const Ventana&) = delete;
    Ventana& operator=(const Ventana&) = delete;
    ~Ventana();

    // Until the window is closed.
    void corre();

private:
    // Opens the frame and delivers its input; false once the window is asked to close.
    bool atiende_eventos();
    void tecla_pulsada(const SDL_KeyboardEvent& k);
    void evento_ventana(const SDL_WindowEvent& w);
    // The frame's fixed steps and frame updates, and what the window itself checks each frame.
    void avanza();
    // Draws the frame, presents it and waits until the next one is due.
    void dibuja();

    Escritorio& escritorio_;
    platform::WindowFrame& marco_;
    platform::MixerAudio mixer_;
    platform::SilentAudio silencio_;
    engine::AudioSink* sonido_;
    platform::SdlRenderer draw_;
    Tiempos tiempos_;
    Reloj reloj_{Reloj::Modo::TiempoReal};
    Uint64 last_ = 0;  // the performance counter when the last frame was stepped
    Compas compas_;
    std::unique_ptr<Juego> juego_;  // freed first, while the sound device and the renderer are there
};

Ventana::Ventana(Escritorio& escritorio, std::unique_ptr<Juego> juego, const std::filesystem::path& assets,
                 const std::string& escena)
    : escritorio_(escritorio),
      marco_(*escritorio.marco),
      sonido_(elige_sonido(mixer_, silencio_)),
      draw_(escritorio.renderer, assets),
      tiempos_(escritorio.renderer),
      juego_(std::move(juego)) {
    juego_->tree.set_audio(sonido_);
    // ATALAYA_COPIAS=0 draws without the software renderer's turned copies and the pre-scaled
    // battlefield, "giros" with the copies only, "fondo" with the battlefield only.
    if (const char* c = std::getenv("ATALAYA_COPIAS")) {
        const std::string_view v(c);
        draw_.set_turned_copies(draw_.turned_copies() && v == "giros");
        draw_.set_scaled_backdrop(v == "fondo");
    }
    juego_->tree.set_scene_now(escena);
    // Every picture rasterised ahead, in the order the screens first show them, on the
    // cores the loop leaves free; each texture made in some frame's spare time.
    draw_.prepare(juego_->library.pictures_from(escena), std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1);
}

Ventana::~Ventana() {
    juego_->tree.set_audio(nullptr);
    juego_.reset();
}

void Ventana::corre() {
    last_ = SDL_GetPerformanceCounter();
    compas_ = Compas();
    for (bool abierta = true; abierta;) {
        abierta = atiende_eventos();  // a close asked for still lets this frame run and show
        avanza();
        dibuja();
    }
}

bool Ventana::atiende_eventos() {
    engine::SceneTree& tree = juego_->tree;
    tree.begin_frame();
    bool abierta = true;
    for (SDL_Event ev; SDL_PollEvent(&ev);) {
        switch (ev.type) {
            case SDL_QUIT:
                abierta = false;
                break;
            case SDL_KEYDOWN:
                tecla_pulsada(ev.key);
                break;
            case SDL_WINDOWEVENT:
                evento_ventana(ev.window);
                break;
            case SDL_MOUSEMOTION:
                tree.mouse_motion({static_cast<double>(ev.motion.x), static_cast<double>(ev.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                engine::MouseEvent m;
                m.button = boton(ev.button.button);
                m.pressed = ev.type == SDL_MOUSEBUTTONDOWN;
                m.position = {static_cast<double>(ev.button.x), static_cast<double>(ev.button.y)};
                tree.mouse_button(m);
                break;
            }
            default:
                break;
        }
    }
    return abierta;
}

void Ventana::tecla_pulsada(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    if (k.keysym.sym == SDLK_F11 || (k.keysym.sym == SDLK_RETURN && (k.keysym.mod & KMOD_ALT))) {
        marco_.toggle_fullscreen();
    } else if (const char* nombre = tecla(k.keysym.sym)) {
        juego_->tree.key_pressed(nombre);
    }
}

void Ventana::evento_ventana(const SDL_WindowEvent& w) {
    if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED) marco_.size_changed();
    if (w.event == SDL_WINDOWEVENT_FOCUS_LOST) juego_->tree.focus(false);
    if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED) juego_->tree.focus(true);
}

void Ventana::avanza() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
    last_ = now;
    reloj_.avanza(juego_->tree, dt);
    marco_.on_frame();
    escritorio_.senala(juego_->tree.target_at(juego_->tree.pointer()) != nullptr);
}

void Ventana::dibuja() {
    tiempos_.empieza();
    draw_.begin_frame({0.05, 0.07, 0.12, 1});
    juego_->tree.draw(draw_);
    SDL_RenderPresent(escritorio_.renderer);
    tiempos_.acaba(juego_->tree, draw_);
    draw_.upload(kSubida);
    compas_.esperar();
}

}  // namespace

int run_window(const Opciones& o) {
    Escritorio escritorio;
    if (const int code = escritorio.inicia()) return code;
    const auto assets = find_assets();
    // Templates and sounds are checked before the window opens: a broken asset never half-starts.
    auto juego = std::make_unique<Juego>(assets);
    if (const int code = escritorio.abre(assets)) return code;
    Ventana(escritorio, std::move(juego), assets, o.scene).corre();
    return 0;
}

}  // namespace app
