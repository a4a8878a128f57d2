// The game in a window: 1280x720 at start, resizable down to 960x540, F11 or Alt+Enter for
// fullscreen; the logical 1920x1080 screen is scaled to fit with bars and the mouse is mapped
// into it; the cursor is a hand over what a click would reach. Each frame shown runs on the
// frame clock in real time (app/frame_clock.hpp); 60 frames a second are shown, so the
// frame-counted clocks keep the pace the game was designed for.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "app/runs.hpp"
#include "app/game.hpp"
#include "app/frame_clock.hpp"
#include "app/language.hpp"
#include "app/settings_store.hpp"
#include "engine/nodes.hpp"
#include "game/interfaz/musica.hpp"
#include "platform/frame_recorder.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_window.hpp"
#include "platform/sdl_video.hpp"

namespace app {

namespace {

// The keys the game has shortcuts for, by the names the scene tree hears.
const char* key_name(SDL_Keycode k) {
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

// The screens, each with pictures of its own: the intro, the title and the battle.
constexpr std::array<const char*, 3> kScreens = {"eltejon", "splash", "principal"};

constexpr long kMostCopiesMb = 4096;  // ATALAYA_COPIAS_MB's greatest

// Threads that rasterise pictures ahead: the cores the loop leaves free, up to three.
unsigned raster_workers() { return std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1; }

constexpr double kUploadMs = 4.0;  // ms a frame may spend making textures of pictures rasterised ahead

// Paces the loop at 60 frames a second on the performance counter. Frame n is due n/60 s
// after the schedule began, so no rounding builds up (SDL_Delay alone, in whole
// milliseconds, runs about 62). A frame more than one period late starts a new schedule
// from now, so a stall is not followed by a burst of quick frames.
class Pacer {
public:
    // Waits until the next frame is due; `drawn`, the frame just ended presented a new picture.
    void wait(bool drawn) {
        ++frames_;
        const Uint64 due = origin_ + frames_ * freq_ / kFrames;
        Uint64 now = SDL_GetPerformanceCounter();
        if (now > due + freq_ / kFrames) {
            origin_ = now;
            frames_ = 0;
            return;
        }
        // Sleep to within a quarter of a millisecond of the deadline, to the microsecond
        // (SDL_Delay takes whole milliseconds), then yield for the rest: a sleep overshoots by a
        // tenth of a millisecond or so, more on a busy machine, and every yield is spent awake.
        // After a frame that showed nothing new, when the next one comes matters less than the
        // core kept awake: the sleep goes all the way.
        const Uint64 margin = drawn ? freq_ / 4000 : 0;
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

bool is_set(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}

// When the process started, near enough: set before main runs. With ATALAYA_TIEMPOS set, the
// first frame presented says how long after it came.
const std::chrono::steady_clock::time_point kStarted = std::chrono::steady_clock::now();

// With ATALAYA_TIEMPOS set, the drawing of each frame (the scene tree through the renderer, and
// the present) is timed on the performance counter, and every 300 frames its median and 90th
// percentile go to standard error with the renderer's name, the window's size in pixels, the units
// on the battlefield (of the groups "malos" and "buenos"), and the turned copies made meanwhile.
class DrawTimer {
public:
    explicit DrawTimer(SDL_Renderer* r) : on_(is_set("ATALAYA_TIEMPOS")), r_(r) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(r, &info) == 0) name_ = info.name;
        if (platform::gl_without_gpu(r)) name_ += " (drawn by the CPU)";
        ms_.reserve(kFrames);
    }
    void start() {
        if (on_) t0_ = SDL_GetPerformanceCounter();
    }
    void stop(const engine::SceneTree& tree, platform::SdlRenderer& draw) {
        if (!on_) return;
        ms_.push_back(static_cast<double>(SDL_GetPerformanceCounter() - t0_) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()));
        if (ms_.size() < kFrames) return;
        std::sort(ms_.begin(), ms_.end());
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r_, &w, &h);
        const std::size_t units = tree.group_members("malos").size() + tree.group_members("buenos").size();
        std::cerr << "atalaya: drawing " << ms_[kFrames / 2] << " ms a frame (90% under " << ms_[kFrames * 9 / 10] << "), " << name_
                  << ' ' << w << 'x' << h << ", " << units << " on the battlefield";
        if (draw.turned_copies()) {
            const platform::TurnedCache& c = draw.turned_cache();
            std::cerr << ", " << c.misses() - misses_ << " turned copies made (" << c.copies() << " kept, "
                      << c.bytes() / 1024 << " KiB)";
            misses_ = c.misses();
        }
        std::cerr << '\n';
        ms_.clear();
    }

private:
    static constexpr std::size_t kFrames = 300;
    bool on_;
    SDL_Renderer* r_;
    std::string name_;
    Uint64 t0_ = 0;
    std::uint64_t misses_ = 0;
    std::vector<double> ms_;
};

// A window needs a display. Without one SDL quietly picks its offscreen driver and the game
// would run on, unseen, until killed.
constexpr const char* kNoDisplay = "atalaya: no display: set DISPLAY, or use --headless";

engine::MouseButton button_of(Uint8 b) {
    if (b == SDL_BUTTON_RIGHT) return engine::MouseButton::Right;
    if (b == SDL_BUTTON_MIDDLE) return engine::MouseButton::Middle;
    return engine::MouseButton::Left;
}

// SDL and the window's share of it: the window, its renderer, its frame on the desktop and
// the two cursors. Whatever was opened is closed in the reverse order, however far the
// opening went.
class Desktop {
public:
    Desktop() = default;
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
    ~Desktop();

    // SDL with its video, refused with no display to show it on: 0, or the exit code.
    int init();
    // The window and its renderer, its icon and the cursors: 0, or the exit code.
    int open(const std::filesystem::path& assets, const engine::Settings& settings);
    // The hand over whatever a click would reach, the arrow elsewhere.
    void set_cursor(bool over_target);

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::optional<platform::WindowFrame> window_frame;
    std::optional<std::size_t> copies_budget;  // bytes, from ATALAYA_COPIAS_MB

private:
    SDL_Renderer* create_renderer();

    bool initialized_ = false;
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
    bool over_target_ = false;
};

Desktop::~Desktop() {
    if (hand_) SDL_FreeCursor(hand_);
    if (arrow_) SDL_FreeCursor(arrow_);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (!initialized_) return;
    TTF_Quit();
    SDL_Quit();
}

int Desktop::init() {
    if (!is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY") && !is_set("SDL_VIDEODRIVER")) {
        std::cerr << kNoDisplay << '\n';
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::cerr << "atalaya: cannot open a window: " << SDL_GetError() << " (try --headless)\n";
        return 1;
    }
    initialized_ = true;
    // SDL learns what the processor can do the first time it is asked, not safely from two
    // threads at once: asked here, before the threads that rasterise pictures begin to blit (or
    // the sound's converters may be chosen from a half-made answer).
    SDL_HasSSE2();
    // SDL turns SIGINT and SIGTERM into a quit; a file being read when one comes (a template, a
    // sound, a picture) goes on being read rather than failing half-read.
    for (const int sig : {SIGINT, SIGTERM}) {
        struct sigaction a {};
        if (sigaction(sig, nullptr, &a) == 0 && a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN) {
            a.sa_flags |= SA_RESTART;
            sigaction(sig, &a, nullptr);
        }
    }
    if (const char* driver = SDL_GetCurrentVideoDriver();
        !driver || std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") {
        std::cerr << kNoDisplay << " (SDL's video driver is " << (driver ? driver : "none") << ")\n";
        return 2;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // ATALAYA_COPIAS_MB=N caps what the turned copies take at N MiB. The cache holds what the
    // frames draw, so the cap only matters where they draw a great many; a smaller one saves
    // memory at the price of copies made again.
    if (const char* mb = std::getenv("ATALAYA_COPIAS_MB"); mb && *mb) {
        char* end = nullptr;
        const long n = std::strtol(mb, &end, 10);
        if (*end || n < 0 || n > kMostCopiesMb) {
            std::cerr << "atalaya: ATALAYA_COPIAS_MB must be a whole number of MiB from 0 to " << kMostCopiesMb << ", not '"
                      << std::string(mb).substr(0, 40) << "'\n";
            return 2;
        }
        copies_budget = static_cast<std::size_t>(n) << 20;
    }
    return 0;
}

// Whether the machine has a GPU to draw with: on Linux every GPU driver gives it a render node.
bool has_gpu() {
#ifdef __linux__
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (e.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
#else
    return true;
#endif
}

SDL_Renderer* Desktop::create_renderer() {
    if (is_set("SDL_RENDER_DRIVER")) return SDL_CreateRenderer(window, -1, 0);  // a driver asked for by name is kept
    // OpenGL drawn by the CPU (Mesa's llvmpipe and kin, as on a machine with no GPU driver or
    // under Xvfb) costs several cores for what SDL's own software renderer draws on part of one
    // (the idle battle, measured under Xvfb: about 150% of a core against 40% at 1280x720, 270%
    // against 30% at 1920x1080). With no GPU, SDL's software renderer from the start: trying
    // OpenGL first would cost a tenth of a second or more for a renderer thrown away. With a
    // GPU, its renderer is tried once and kept unless the CPU draws it after all (a virtual
    // display such as Xvfb).
    int software = -1;
    bool accelerated = false;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
        if (std::string_view(info.name) == "software") software = i;
        else if (info.flags & SDL_RENDERER_ACCELERATED) accelerated = true;
    }
    if (accelerated && has_gpu()) {
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
            if (!platform::gl_without_gpu(r)) return r;
            SDL_DestroyRenderer(r);
        }
    }
    return SDL_CreateRenderer(window, software, SDL_RENDERER_SOFTWARE);
}

int Desktop::open(const std::filesystem::path& assets, const engine::Settings& settings) {
    window = SDL_CreateWindow("Atalaya", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.window_width, settings.window_height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "atalaya: cannot open a window: " << SDL_GetError() << '\n';
        return 1;
    }
    renderer = create_renderer();
    if (!renderer) {
        std::cerr << "atalaya: no renderer: " << SDL_GetError() << '\n';
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, 1920, 1080);
    window_frame.emplace(window, renderer);
    if (settings.fullscreen) window_frame->toggle_fullscreen();
    if (!platform::set_window_icon(window, assets / "pictures" / "tejon.svg")) {
        std::cerr << "atalaya: no window icon: " << IMG_GetError() << '\n';
    }
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (arrow_) SDL_SetCursor(arrow_);
    return 0;
}

void Desktop::set_cursor(bool over_target) {
    if (over_target == over_target_) return;
    over_target_ = over_target;
    if (SDL_Cursor* c = over_target ? hand_ : arrow_) SDL_SetCursor(c);
}

// The sound device when it opens, silence otherwise (said on standard error when SDL_mixer
// says why).
engine::AudioSink* choose_audio(platform::MixerAudio& mixer, platform::SilentAudio& silence) {
    if (mixer.open()) return &mixer;
    if (!mixer.error().empty()) std::cerr << "atalaya: no sound: " << mixer.error() << '\n';
    return &silence;
}

// The game played in an open window: input from SDL's events into the scene tree, each
// frame run on the frame clock in real time, then drawn and paced at 60 frames a second.
class GameWindow {
public:
    // `first_pictures`: the first screen's, rasterised ahead already.
    GameWindow(Desktop& desktop, std::unique_ptr<Game> game, const std::filesystem::path& assets, const std::string& scene,
               SettingsStore& store, RunSettings& run, std::unique_ptr<platform::Rasterizer> first_pictures);
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow();

    // Until the window is closed.
    void run();

private:
    // Opens the frame and delivers its input; false once the window is asked to close.
    bool handle_events();
    void key_down(const SDL_KeyboardEvent& k);
    void window_event(const SDL_WindowEvent& w);
    // The frame's fixed steps and frame updates, and what the window itself checks each frame.
    void advance();
    // Draws the frame, presents it and waits until the next one is due.
    void draw();
    // Sees each event as it comes: what uncovers, resizes or resets the picture on screen
    // has the next frame drawn whole.
    static int SDLCALL watch(void* self, SDL_Event* e);
    // Puts the settings into effect: the sound, the window; then keeps them.
    void apply(const engine::Settings& s, bool keep);
    // What the player did to the window itself (F11, a resize) becomes the settings'.
    void window_changed();
    // Keeps the settings, but for what the player options set for this run only.
    void save(const engine::Settings& s);

    Desktop& desktop_;
    platform::WindowFrame& window_frame_;
    platform::MixerAudio mixer_;
    platform::SilentAudio silence_;
    engine::AudioSink* audio_;
    platform::SdlRenderer draw_;
    platform::FrameRecorder recorder_{draw_};
    std::atomic<bool> spoilt_{true};  // the picture on screen is to be drawn whole
    SDL_Rect output_{}, view_{};      // the output's size and the viewport when last drawn
    DrawTimer draw_timer_;
    bool first_shown_ = false;
    std::string screen_;  // the screen the textures are for
    FrameClock frame_clock_{FrameClock::Mode::RealTime};
    Uint64 last_ = 0;  // the performance counter when the last frame was stepped
    Pacer pacer_;
    SettingsStore& store_;
    std::filesystem::path locale_;  // the compiled catalogues
    std::string speaking_;           // the language the texts are in
    RunSettings& run_;
    bool unsaved_size_ = false;  // the window was resized since the settings were last kept
    std::unique_ptr<Game> game_;  // freed first, while the sound device and the renderer are there
    // Until the renderer takes it: should starting fail, stopped before the pictures it reads go.
    std::unique_ptr<platform::Rasterizer> first_pictures_;
};

GameWindow::GameWindow(Desktop& desktop, std::unique_ptr<Game> game, const std::filesystem::path& assets,
                       const std::string& scene, SettingsStore& store, RunSettings& run,
                       std::unique_ptr<platform::Rasterizer> first_pictures)
    : desktop_(desktop),
      window_frame_(*desktop.window_frame),
      audio_(choose_audio(mixer_, silence_)),
      draw_(desktop.renderer, assets),
      draw_timer_(desktop.renderer),
      store_(store),
      locale_(find_locale(assets)),
      run_(run),
      game_(std::move(game)),
      first_pictures_(std::move(first_pictures)) {
    game_->tree.set_audio(audio_);
    mixer_.play_music_from(assets.string(), [](const std::string& track, int layer) {
        const atalaya::ArchivoMusica a = atalaya::archivo_de_musica(track, layer);
        return platform::MixerMusic::File{a.ruta, a.repite};
    });
    apply(game_->tree.settings(), false);
    game_->tree.set_settings_listener([this](const engine::Settings& s) { apply(s, true); });
    // ATALAYA_COPIAS=0 draws without the software renderer's turned copies and the pre-scaled
    // battlefield, "giros" with the copies only, "fondo" with the battlefield only.
    if (const char* c = std::getenv("ATALAYA_COPIAS")) {
        const std::string_view v(c);
        draw_.set_turned_copies(draw_.turned_copies() && v == "giros");
        draw_.set_scaled_backdrop(v == "fondo");
    }
    if (desktop.copies_budget) draw_.turned_cache().set_budget(*desktop.copies_budget);
    SDL_AddEventWatch(&GameWindow::watch, this);
    game_->tree.set_scene_now(scene);
    draw_.prepare(std::move(first_pictures_));
    screen_ = scene;
}

GameWindow::~GameWindow() {
    SDL_DelEventWatch(&GameWindow::watch, this);
    if (unsaved_size_) save(game_->tree.settings());
    game_->tree.set_settings_listener({});
    game_->tree.set_audio(nullptr);
    draw_.stop_preparing();  // its workers read the library's pictures
    game_.reset();
}

void GameWindow::run() {
    last_ = SDL_GetPerformanceCounter();
    pacer_ = Pacer();
    for (bool running = true; running;) {
        running = handle_events();  // a close asked for still lets this frame run and show
        advance();
        draw();
    }
}

bool GameWindow::handle_events() {
    engine::SceneTree& tree = game_->tree;
    tree.begin_frame();
    bool running = true;
    for (SDL_Event ev; SDL_PollEvent(&ev);) {
        switch (ev.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_KEYDOWN:
                key_down(ev.key);
                break;
            case SDL_WINDOWEVENT:
                window_event(ev.window);
                break;
            case SDL_MOUSEMOTION:
                tree.mouse_motion({static_cast<double>(ev.motion.x), static_cast<double>(ev.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                engine::MouseEvent m;
                m.button = button_of(ev.button.button);
                m.pressed = ev.type == SDL_MOUSEBUTTONDOWN;
                m.position = {static_cast<double>(ev.button.x), static_cast<double>(ev.button.y)};
                tree.mouse_button(m);
                break;
            }
            default:
                break;
        }
    }
    return running;
}

void GameWindow::key_down(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    if (k.keysym.sym == SDLK_F11 || (k.keysym.sym == SDLK_RETURN && (k.keysym.mod & KMOD_ALT))) {
        window_frame_.toggle_fullscreen();
        window_changed();
    } else if (const char* name = key_name(k.keysym.sym)) {
        game_->tree.key_pressed(name);
    }
}

void GameWindow::window_event(const SDL_WindowEvent& w) {
    if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window_frame_.size_changed();
        window_changed();
    }
    if (w.event == SDL_WINDOWEVENT_FOCUS_LOST) game_->tree.focus(false);
    if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED) game_->tree.focus(true);
}

void GameWindow::advance() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
    last_ = now;
    frame_clock_.advance(game_->tree, dt);
    atalaya::sigue_musica(game_->tree);
    mixer_.update_music();
    window_frame_.on_frame();
    // A click zone that nobody listens to only keeps clicks from what lies under it (the
    // game-over panel's), and a backdrop only keeps a menu open: no hand over either.
    const engine::MouseTarget* t = game_->tree.target_at(game_->tree.pointer());
    const auto* zona = dynamic_cast<const engine::ClickZone*>(t);
    desktop_.set_cursor(t && !t->backdrop && !(zona && zona->on_input.empty()));
}

void GameWindow::draw() {
    draw_timer_.start();
    if (const std::string& now = game_->tree.current_scene_name(); now != screen_) {
        // Textures for what this screen can show only: its pictures rasterised ahead, in the
        // order it first shows them, on the cores the loop leaves free, each texture made in
        // some frame's spare time; the last screen's let go.
        screen_ = now;
        draw_.show_only(game_->library.pictures_from(screen_, {kScreens.begin(), kScreens.end()}), raster_workers());
    }
    recorder_.begin();
    game_->tree.draw(recorder_);
    // Drawn whole after anything that may have spoilt or moved the picture on screen.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(desktop_.renderer, &w, &h);
    SDL_Rect view;
    SDL_RenderGetViewport(desktop_.renderer, &view);
    const bool whole = spoilt_.exchange(false) || w != output_.w || h != output_.h || !SDL_RectEquals(&view, &view_);
    output_ = {0, 0, w, h};
    view_ = view;
    // A frame the same as the one on screen is neither drawn nor presented.
    const bool drawn = recorder_.draw({0.05, 0.07, 0.12, 1}, whole);
    if (drawn) SDL_RenderPresent(desktop_.renderer);
    if (!first_shown_ && is_set("ATALAYA_TIEMPOS")) {
        const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - kStarted;
        std::cerr << "atalaya: first frame " << ms.count() << " ms after start (" << game_->tree.current_scene_name() << ")\n";
    }
    first_shown_ = true;
    draw_timer_.stop(game_->tree, draw_);
    draw_.upload(kUploadMs);
    pacer_.wait(drawn);
}

int SDLCALL GameWindow::watch(void* self, SDL_Event* e) {
    bool spoils = e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET;
    if (e->type == SDL_WINDOWEVENT) {
        switch (e->window.event) {
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                spoils = true;
                break;
            default:
                break;
        }
    }
    if (spoils) static_cast<GameWindow*>(self)->spoilt_ = true;
    return 0;
}

void GameWindow::apply(const engine::Settings& s, bool keep) {
    if (const std::string lang = language_to_speak(s.language); lang != speaking_) {
        speak(lang, locale_);
        speaking_ = lang;
    }
    audio_->set_volume(s.effects_volume);
    audio_->set_muted(s.muted);
    audio_->set_music_volume(s.music_volume);
    if (s.fullscreen != window_frame_.fullscreen()) window_frame_.toggle_fullscreen();
    int w = 0, h = 0;
    SDL_GetWindowSize(desktop_.window, &w, &h);
    if (!window_frame_.fullscreen() && (w != s.window_width || h != s.window_height)) {
        SDL_SetWindowSize(desktop_.window, s.window_width, s.window_height);
        SDL_SetWindowPosition(desktop_.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    if (!keep) return;
    save(s);
    unsaved_size_ = false;
}

void GameWindow::window_changed() {
    engine::Settings s = game_->tree.settings();
    s.fullscreen = window_frame_.fullscreen();
    if (!s.fullscreen) {
        int w = 0, h = 0;
        SDL_GetWindowSize(desktop_.window, &w, &h);
        if (w >= engine::Settings::MIN_WIDTH && h >= engine::Settings::MIN_HEIGHT) {
            s.window_width = w;
            s.window_height = h;
        }
    }
    if (s == game_->tree.settings()) return;
    const bool toggled = s.fullscreen != game_->tree.settings().fullscreen;
    game_->tree.set_settings(s);  // already in effect: only kept
    // A size dragged with the mouse comes in many steps: the last one is kept at the end.
    unsaved_size_ = !toggled;
    if (toggled) save(s);
}

void GameWindow::save(const engine::Settings& s) { store_.save(run_.to_keep(s)); }

}  // namespace

int run_window(const Options& o) {
    Desktop desktop;
    // Templates and sounds are checked before the window opens: a broken asset never half-starts.
    // They load while SDL opens its video.
    std::filesystem::path assets;
    auto loading = std::async(std::launch::async, [&assets] {
        assets = find_assets();
        return std::make_unique<Game>(assets);
    });
    if (const int code = desktop.init()) return code;
    auto game = loading.get();
    // The first screen's pictures rasterised from now on, while the window opens.
    auto first_pictures = platform::prepare_screen(game->library.pictures_from(o.scene, {kScreens.begin(), kScreens.end()}),
                                                   raster_workers());
    // The player's settings, kept from the last game (never read by the headless runner), with
    // the player options over them for this run.
    SettingsStore store(settings_folder());
    RunSettings run(store.load(), o);
    game->tree.set_settings(run.at_start());
    // A quit asked for while starting (SIGTERM, Ctrl+C, the window's close) ends the game before
    // the next stage begins, rather than after the first frame.
    if (SDL_QuitRequested()) return 0;  // it gathers the events first
    if (const int code = desktop.open(assets, game->tree.settings())) return code;
    if (SDL_QuitRequested()) return 0;  // it gathers the events first
    GameWindow(desktop, std::move(game), assets, o.scene, store, run, std::move(first_pictures)).run();
    return 0;
}

}  // namespace app
