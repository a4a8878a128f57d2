// SPDX-License-Identifier: GPL-3.0-or-later
// The game in a window: 1280x720 at start, resizable down to 960x540, F11 or Alt+Enter for
// fullscreen; the logical 1920x1080 screen is scaled to fit with bars and the mouse is mapped
// into it; the cursor is a hand over what a click would reach. Each frame shown runs on the
// frame clock in real time (app/frame_clock.hpp); 60 frames a second are shown, so the
// frame-counted clocks keep the pace the game was designed for.
//
// Everything the player does is recorded as a script (app/script_recorder.hpp), which
// --record writes at the end and F9 on the pause screen saves for a bug report. With
// --script the window plays a script instead of the player's input, frame by frame as the
// headless runner does (one fixed step a frame, but where the script says otherwise), still
// drawn and paced; --frames ends the run, --report and --trace write what the headless
// runner writes, and --unpaced draws as fast as it can (benchmarks).

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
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
#include "app/output_file.hpp"
#include "app/report.hpp"
#include "app/script_player.hpp"
#include "app/script_recorder.hpp"
#include "app/settings_store.hpp"
#include "app/web.hpp"
#include "engine/message.hpp"
#include "engine/nodes.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/interfaz/musica.hpp"
#include "platform/frame_recorder.hpp"
#include "platform/raster_cache.hpp"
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
#ifdef __EMSCRIPTEN__
        (void)drawn;
        web::next_frame();  // the browser's frame callback paces the page
        return;
#endif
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
// on the battlefield (of the groups "malos" and "buenos"), the turned copies made meanwhile and
// the scaled copies kept.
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
        if (draw.scaled_copies() > 0) std::cerr << ", " << draw.scaled_copies() << " scaled copies (" << draw.scaled_bytes() / 1024 << " KiB)";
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

// With ATALAYA_FOTOGRAMAS=FILE, one line per frame shown goes to FILE, for the window's
// benchmark (tools/banco_ventana.py): the game's frame, the screen (its own name, with
// "+pausa" while a battle is paused), the steady clock when the frame was presented (ms, as
// CLOCK_MONOTONIC), the frame's work (input, the frames run, drawing: all but the wait for
// the next frame) and its drawing alone, in ms.
class FrameLog {
public:
    FrameLog() {
        if (const char* f = std::getenv("ATALAYA_FOTOGRAMAS"); f && *f) {
            out_.open(f);
            if (!out_) std::cerr << "atalaya: ATALAYA_FOTOGRAMAS: cannot write '" << f << "'\n";
        }
    }
    bool on() const { return out_.is_open(); }
    static double now_ms() {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void frame(const engine::SceneTree& tree, bool paused_battle, double start, double drawn, double presented, double done) {
        char line[160];
        std::snprintf(line, sizeof line, " %.3f %.3f %.3f\n", presented, done - start, presented - drawn);
        out_ << tree.frame() << ' ' << tree.current_scene_name() << (paused_battle ? "+pausa" : "") << line;
    }

private:
    std::ofstream out_;
};

// What a run writes at its end, opened before anything runs: the report and the trace as the
// headless runner writes them, and the script of the game played.
struct RunOutputs {
    explicit RunOutputs(const Options& o) : report(o.report, "report"), trace(o.trace, "trace"), record(o.record, "record") {}
    Output report, trace, record;
    Output* all[3] = {&trace, &report, &record};
};

int complain(const std::string& error) {
    std::cerr << "atalaya: " << error << '\n';
    return 1;
}

// The game played in an open window: input from SDL's events into the scene tree, each
// frame run on the frame clock in real time, then drawn and paced at 60 frames a second.
// With a script, its input instead, one fixed step a frame but where it says otherwise.
class GameWindow {
public:
    // `first_pictures`: the first screen's, rasterised ahead already; `cache` (may be null)
    // outlives the window.
    GameWindow(Desktop& desktop, std::unique_ptr<Game> game, const std::filesystem::path& assets, const Options& o,
               std::vector<Event> script, SettingsStore& store, RunSettings& run, RunOutputs& outputs,
               std::unique_ptr<platform::Rasterizer> first_pictures, const platform::RasterCache* cache);
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow();

    // Until the window is closed, or the frames asked for have run.
    void run();
    // Writes what the run was asked to: 0, or the exit code.
    int finish();

private:
    // Opens the frame and delivers its input; false once the window is asked to close.
    bool handle_events();
    void key_down(const SDL_KeyboardEvent& k);
    void window_event(const SDL_WindowEvent& w);
    // The player's input: recorded, then given to the scene tree (a scripted window takes none).
    void give(const Event& e);
    // The frame's fixed steps and frame updates, and what the window itself checks each frame.
    void advance();
    // Draws the frame and presents it.
    void draw();
    // The pause screen's line about the bug report, and the notice of a replay saved.
    void draw_notices(engine::Renderer& r);
    // F9 on the pause screen: the game so far, as a script in the player's data folder.
    void save_replay();
    bool paused_battle() const;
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
    platform::FrameRecorder frame_recorder_{draw_};
    std::atomic<bool> spoilt_{true};  // the picture on screen is to be drawn whole
    SDL_Rect output_{}, view_{};      // the output's size and the viewport when last drawn
    DrawTimer draw_timer_;
    FrameLog frame_log_;
    const Options& options_;
    std::optional<ScriptPlayer> player_;  // a scripted window's
    FrameClock frame_clock_;
    bool first_shown_ = false;
    bool drawn_ = true;   // the last frame presented a new picture
    std::string screen_;  // the screen the textures are for
    Uint64 last_ = 0;  // the performance counter when the last frame was stepped
    Pacer pacer_;
    SettingsStore& store_;
    std::filesystem::path locale_;  // the compiled catalogues
    std::string system_language_ = system_language();  // asked before the game speaks one
    std::string speaking_;                              // the language the texts are in
    RunSettings& run_;
    RunOutputs& outputs_;
    Report report_;
    ScriptRecorder recorder_;
    engine::Message notice_;  // a replay saved, or why not
    int notice_frames_ = 0;   // frames shown it still shows
    bool unsaved_size_ = false;  // the window was resized since the settings were last kept
    std::unique_ptr<Game> game_;  // freed first, while the sound device and the renderer are there
    // Until the renderer takes it: should starting fail, stopped before the pictures it reads go.
    std::unique_ptr<platform::Rasterizer> first_pictures_;
};

GameWindow::GameWindow(Desktop& desktop, std::unique_ptr<Game> game, const std::filesystem::path& assets, const Options& o,
                       std::vector<Event> script, SettingsStore& store, RunSettings& run, RunOutputs& outputs,
                       std::unique_ptr<platform::Rasterizer> first_pictures, const platform::RasterCache* cache)
    : desktop_(desktop),
      window_frame_(*desktop.window_frame),
      audio_(choose_audio(mixer_, silence_)),
      draw_(desktop.renderer, assets),
      draw_timer_(desktop.renderer),
      options_(o),
      frame_clock_(o.script.empty() ? FrameClock::Mode::RealTime : FrameClock::Mode::FrameByFrame),
      store_(store),
      locale_(find_locale(assets)),
      run_(run),
      outputs_(outputs),
      recorder_(o.scene, game->tree.settings()),
      game_(std::move(game)),
      first_pictures_(std::move(first_pictures)) {
    engine::SceneTree& tree = game_->tree;
    tree.set_audio(audio_);
    mixer_.play_music_from(assets.string(), [](const std::string& track, int layer) {
        const atalaya::ArchivoMusica a = atalaya::archivo_de_musica(track, layer);
        return platform::MixerMusic::File{a.ruta, a.repite};
    });
    apply(tree.settings(), false);
    tree.set_settings_listener([this](const engine::Settings& s) { apply(s, true); });
    // ATALAYA_COPIAS=0 draws without the software renderer's turned copies and the pictures
    // scaled beforehand (the battlefield and the rest), "giros" with the turned copies only,
    // "fondo" with the scaled ones only.
    if (const char* c = std::getenv("ATALAYA_COPIAS")) {
        const std::string_view v(c);
        draw_.set_turned_copies(draw_.turned_copies() && v == "giros");
        draw_.set_scaled_copies(v == "fondo");
    }
    if (outputs_.report.used() || outputs_.trace.used()) {
        std::ostream* tr = outputs_.trace.get();
        tree.set_trace([this, tr](std::int64_t frame, std::string_view ev, std::string_view args) {
            report_.record(frame, ev, args);
            if (tr) *tr << frame << ' ' << ev << (args.empty() ? "" : " ") << args << '\n';
        });
    }
    if (o.frames > 0) frame_clock_.set_last_frame(o.frames);
    if (!o.script.empty()) {
        player_.emplace(std::move(script), clip(o.script == "-" ? std::string("standard input") : o.script, kEchoPath));
        player_->set_listener([this](const Event& e) { recorder_.input(e); });
    }
    if (desktop.copies_budget) draw_.turned_cache().set_budget(*desktop.copies_budget);
    SDL_AddEventWatch(&GameWindow::watch, this);
    tree.set_scene_now(o.scene);
    draw_.use_cache(cache);
    draw_.prepare(std::move(first_pictures_));
    screen_ = o.scene;
}

GameWindow::~GameWindow() {
    SDL_DelEventWatch(&GameWindow::watch, this);
    if (unsaved_size_) save(game_->tree.settings());
    game_->tree.set_settings_listener({});
    game_->tree.set_trace({});
    game_->tree.set_audio(nullptr);
    draw_.stop_preparing();  // its workers read the library's pictures
    game_.reset();
}

void GameWindow::run() {
    last_ = SDL_GetPerformanceCounter();
    pacer_ = Pacer();
    for (bool running = true; running;) {
        const double start = frame_log_.on() ? FrameLog::now_ms() : 0.0;
        running = handle_events();  // a close asked for still lets this frame run and show
        advance();
        const double drawn = frame_log_.on() ? FrameLog::now_ms() : 0.0;
        draw();
        if (frame_log_.on()) {
            const double presented = FrameLog::now_ms();
            draw_.upload(kUploadMs);
            frame_log_.frame(game_->tree, paused_battle(), start, drawn, presented, FrameLog::now_ms());
        } else {
            draw_.upload(kUploadMs);
        }
        if (options_.frames > 0 && game_->tree.frame() >= options_.frames) running = false;
        if (running && !options_.unpaced) pacer_.wait(drawn_);
    }
}

int GameWindow::finish() {
    engine::SceneTree& tree = game_->tree;
    if (std::ostream* r = outputs_.report.get()) *r << report_.build(tree).dump(2) << '\n';
    if (std::ostream* r = outputs_.record.get()) *r << recorder_.text(tree.frame());
    // As the headless runner: the files, then standard output, then the renames.
    for (bool to_stdout : {false, true}) {
        for (Output* s : outputs_.all) {
            if (s->to_stdout() != to_stdout) continue;
            if (const std::string error = s->close(); !error.empty()) return complain(error);
        }
    }
    for (Output* s : outputs_.all) {
        if (const std::string error = s->publish(); !error.empty()) return complain(error);
    }
    return 0;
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
            case SDL_MOUSEMOTION: {
                Event e;
                e.type = Event::Type::Move;
                e.x = ev.motion.x;
                e.y = ev.motion.y;
                give(e);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                Event e;
                e.type = ev.type == SDL_MOUSEBUTTONDOWN ? Event::Type::Down : Event::Type::Up;
                e.button = static_cast<int>(button_of(ev.button.button));
                e.x = ev.button.x;
                e.y = ev.button.y;
                give(e);
                break;
            }
            default:
                break;
        }
    }
    return running;
}

void GameWindow::give(const Event& e) {
    if (player_) return;
    engine::SceneTree& tree = game_->tree;
    Event at = e;
    at.frame = tree.frame();
    recorder_.input(at);
    switch (e.type) {
        case Event::Type::Move:
            tree.mouse_motion({e.x, e.y});
            break;
        case Event::Type::Down:
        case Event::Type::Up: {
            engine::MouseEvent m;
            m.button = static_cast<engine::MouseButton>(e.button);
            m.pressed = e.type == Event::Type::Down;
            m.position = {e.x, e.y};
            tree.mouse_button(m);
            break;
        }
        case Event::Type::Key:
            tree.key_pressed(e.name);
            break;
        case Event::Type::Focus:
            tree.focus(e.focus_in);
            break;
        default:
            break;
    }
}

void GameWindow::key_down(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    if (k.keysym.sym == SDLK_F11 || (k.keysym.sym == SDLK_RETURN && (k.keysym.mod & KMOD_ALT))) {
        window_frame_.toggle_fullscreen();
        window_changed();
    } else if (k.keysym.sym == SDLK_F9) {
        if (paused_battle()) save_replay();
    } else if (const char* name = key_name(k.keysym.sym)) {
        Event e;
        e.type = Event::Type::Key;
        e.name = name;
        give(e);
    }
}

void GameWindow::window_event(const SDL_WindowEvent& w) {
    if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window_frame_.size_changed();
        window_changed();
    }
    if (w.event == SDL_WINDOWEVENT_FOCUS_LOST || w.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        Event e;
        e.type = Event::Type::Focus;
        e.focus_in = w.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        give(e);
    }
}

void GameWindow::advance() {
    engine::SceneTree& tree = game_->tree;
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
    last_ = now;
    if (player_) {
        // The frames fast-forward asks for, as the real-time clock runs them, each with the
        // script's input and steps: the headless runner's frames, whatever the speed shown.
        const long long last = options_.frames > 0 ? options_.frames : INT64_MAX;
        for (int frames = 1, ran = 0; ran < frames && (ran == 0 || tree.frame() < last); ++ran) {
            tree.begin_frame();
            player_->deliver(tree, tree.frame());
            recorder_.steps(tree.frame(), player_->steps());
            frame_clock_.advance_steps(tree, player_->steps());
            if (ran == 0) frames = tree.frames_per_display();
        }
    } else {
        const long long frame = tree.frame();
        frame_clock_.advance(tree, dt);
        recorder_.steps(frame, frame_clock_.steps_run());
    }
    atalaya::sigue_musica(tree);
    mixer_.update_music();
    window_frame_.on_frame();
    if (notice_frames_ > 0) --notice_frames_;
    // A click zone that nobody listens to only keeps clicks from what lies under it (the
    // game-over panel's), and a backdrop only keeps a menu open: no hand over either.
    const engine::MouseTarget* t = tree.target_at(tree.pointer());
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
    frame_recorder_.begin();
    game_->tree.draw(frame_recorder_);
    draw_notices(frame_recorder_);
    // Drawn whole after anything that may have spoilt or moved the picture on screen.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(desktop_.renderer, &w, &h);
    SDL_Rect view;
    SDL_RenderGetViewport(desktop_.renderer, &view);
    const bool whole = spoilt_.exchange(false) || w != output_.w || h != output_.h || !SDL_RectEquals(&view, &view_);
    output_ = {0, 0, w, h};
    view_ = view;
    // A frame the same as the one on screen is neither drawn nor presented.
    drawn_ = frame_recorder_.draw({0.05, 0.07, 0.12, 1}, whole);
    if (drawn_) SDL_RenderPresent(desktop_.renderer);
    if (!first_shown_ && is_set("ATALAYA_TIEMPOS")) {
        const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - kStarted;
        std::cerr << "atalaya: first frame " << ms.count() << " ms after start (" << game_->tree.current_scene_name() << ")\n";
    }
    first_shown_ = true;
    draw_timer_.stop(game_->tree, draw_);
}

bool GameWindow::paused_battle() const {
    const engine::Node* c = game_->tree.find("principal/continuar");
    return game_->tree.paused() && c && c->is_visible_in_tree();
}

void GameWindow::draw_notices(engine::Renderer& r) {
    const bool paused = paused_battle();
    if (!paused && notice_frames_ == 0) return;
    engine::TextStyle style;
    style.size = 26;
    style.bold = false;
    style.align = engine::TextAlign::Center;
    // TRANSLATORS: a line at the foot of the pause screen; F9 is the key.
    const std::string text = notice_frames_ > 0 ? notice_.shown() : engine::_("F9: guardar la repetición para un informe de fallo").shown();
    const engine::Vec2 size = draw_.text_size(text, style);
    const double y = 1040;
    r.draw_rect({size.x + 40, size.y + 16}, engine::Transform::make({960 - size.x / 2 - 20, y - size.y / 2 - 8}, 0, {1, 1}),
                {0.0, 0.0, 0.0, 0.6});
    r.draw_text(text, style, engine::Transform::make({960, y}, 0, {1, 1}), {1.0, 0.95, 0.8, 1.0});
}

void GameWindow::save_replay() {
    constexpr int kShown = 6 * 60;  // frames
    notice_frames_ = kShown;
    const long long frames = game_->tree.frame() - 1;  // this frame has not run yet
    const std::filesystem::path folder = settings_folder();
    if (folder.empty()) {
        std::cerr << "atalaya: the replay is not saved: there is no folder for the player's data (ATALAYA_SETTINGS_DIR is empty)\n";
        notice_ = engine::_("No se puede guardar la repetición: no hay carpeta de datos");
        return;
    }
    char stamp[32];
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path file = folder / (std::string("replay-") + stamp + ".txt");
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(file, ec); ++n) file = folder / (std::string("replay-") + stamp + "-" + std::to_string(n) + ".txt");
    if (const std::string error = write_whole(file, "replay", recorder_.text(frames)); !error.empty()) {
        std::cerr << "atalaya: " << error << '\n';
        notice_ = engine::_("No se pudo guardar la repetición: {}", error);
        return;
    }
    std::cerr << "atalaya: replay of " << frames << " frames saved in " << file.string() << '\n';
    notice_ = engine::_("Repetición guardada en {}", file.string());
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
    if (const std::string lang = language_to_speak(s.language, system_language_); lang != speaking_) {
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
    // The script is read, and the outputs opened, before anything else: a mistake in either
    // is told before a window opens.
    std::vector<Event> script = o.script.empty() ? std::vector<Event>{} : read_script(o.script);
    if (o.frames > 0) {
        if (const std::string warning = late_events_warning(script, o.frames, o.script == "-" ? "standard input" : o.script);
            !warning.empty()) {
            std::cerr << "atalaya: warning: " << warning << '\n';
        }
    }
    RunOutputs outputs(o);
    for (Output* s : outputs.all) {
        if (const std::string error = s->open(); !error.empty()) return complain(error);
    }
    Desktop desktop;
    // Templates and sounds are checked before the window opens: a broken asset never half-starts.
    // They load while SDL opens its video.
    std::filesystem::path assets;
    auto load = [&assets] {
        assets = find_assets();
        return std::make_unique<Game>(assets);
    };
#ifdef ATALAYA_NO_THREADS
    // Where there are no threads (the browser's page), one after the other.
    auto loading = std::async(std::launch::deferred, load);
#else
    auto loading = std::async(std::launch::async, load);
#endif
    if (const int code = desktop.init()) return code;
    auto game = loading.get();
    // The large pictures' pixels from the last start, when kept; it outlives the window.
    std::optional<platform::RasterCache> cache;
    if (const std::filesystem::path folder = cache_folder(); !folder.empty()) cache.emplace(folder / "pictures");
    const platform::RasterCache* pixels_kept = cache ? &*cache : nullptr;
    // The first screen's pictures rasterised from now on, while the window opens.
    auto first_pictures = platform::prepare_screen(game->library.pictures_from(o.scene, {kScreens.begin(), kScreens.end()}),
                                                   raster_workers(), pixels_kept);
    // The player's settings, kept from the last game (never read by the headless runner), with
    // the player options over them for this run. A scripted window is no player's game: it
    // starts from the defaults and what the script sets, as the headless runner does, and
    // keeps nothing.
    SettingsStore store(o.script.empty() ? settings_folder() : std::filesystem::path());
    engine::Settings kept = store.load();
    if (!o.script.empty()) kept = with_settings(script, kept);
    RunSettings run(kept, o);
    game->tree.set_settings(run.at_start());
    // A quit asked for while starting (SIGTERM, Ctrl+C, the window's close) ends the game before
    // the next stage begins, rather than after the first frame.
    if (SDL_QuitRequested()) return 0;  // it gathers the events first
    if (const int code = desktop.open(assets, game->tree.settings())) return code;
    if (SDL_QuitRequested()) return 0;  // it gathers the events first
    GameWindow window(desktop, std::move(game), assets, o, std::move(script), store, run, outputs, std::move(first_pictures), pixels_kept);
    window.run();
    return window.finish();
}

}  // namespace app
