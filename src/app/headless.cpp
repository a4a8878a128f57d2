// The headless runner: the same scene tree, one fixed step and one frame update per frame,
// as fast as the machine allows, with no window and no sound device. Scripted input comes
// in before each frame's fixed step; screenshots render through SDL's offscreen driver.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/ejecucion.hpp"
#include "app/guion.hpp"
#include "app/informe.hpp"
#include "app/juego.hpp"
#include "engine/nodes.hpp"
#include "game/battlefield/escenario.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/sdl_video.hpp"

namespace app {

namespace {

// An SDL renderer drawing into a 1920x1080 texture, for screenshots without a display.
class Offscreen {
public:
    explicit Offscreen(const std::filesystem::path& assets) {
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
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, 1920, 1080);
        SDL_SetRenderTarget(renderer_, target_);
        draw_ = std::make_unique<platform::SdlRenderer>(renderer_, assets);
    }
    ~Offscreen() {
        draw_.reset();
        if (target_) SDL_DestroyTexture(target_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void capture(engine::SceneTree& tree, const std::string& file) {
        draw_->begin_frame({0.05, 0.07, 0.12, 1});
        tree.draw(*draw_);
        draw_->save_png(file, 1920, 1080);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    std::unique_ptr<platform::SdlRenderer> draw_;
};

void collect_buttons(engine::Node& n, const std::string& name, std::vector<engine::Button*>& out) {
    if (!n.visible()) return;
    if (auto* b = dynamic_cast<engine::Button*>(&n); b && b->name() == name && b->can_process()) out.push_back(b);
    for (const auto& c : n.children()) collect_buttons(*c, name, out);
}

void deliver(engine::SceneTree& tree, const Evento& e, const std::string& script) {
    switch (e.tipo) {
        case Evento::Tipo::Click:
        case Evento::Tipo::RClick: {
            engine::MouseEvent m;
            m.button = e.tipo == Evento::Tipo::Click ? engine::MouseButton::Left : engine::MouseButton::Right;
            m.position = {e.x, e.y};
            m.pressed = true;
            tree.mouse_button(m);
            m.pressed = false;
            tree.mouse_button(m);
            break;
        }
        case Evento::Tipo::Press: {
            std::vector<engine::Button*> found;
            collect_buttons(tree.root(), e.nombre, found);
            if (found.size() != 1) {
                std::string msg = script + ":" + std::to_string(e.linea) + ": frame " + std::to_string(e.frame) + ": press " +
                                  e.nombre + ": ";
                if (found.empty()) {
                    msg += "no visible button of that name takes input now";
                } else {
                    msg += "several visible buttons of that name:";
                    for (auto* b : found) msg += " " + b->path();
                }
                throw ScriptError(msg);
            }
            found.front()->press();
            break;
        }
        case Evento::Tipo::AutoNext:
            break;
    }
}

class Salida {
public:
    explicit Salida(const std::string& file) {
        if (file.empty()) return;
        if (file == "-") {
            out_ = &std::cout;
        } else {
            file_.open(file, std::ios::binary);
            if (!file_) throw ScriptError(file + ": cannot write");
            out_ = &file_;
        }
    }
    std::ostream* get() { return out_; }

private:
    std::ofstream file_;
    std::ostream* out_ = nullptr;
};

}  // namespace

int run_headless(const Opciones& o) {
    const std::vector<Evento> guion = o.script.empty() ? std::vector<Evento>{} : lee_guion(o.script);
    Salida report(o.report), trace(o.trace);

    const auto assets = find_assets();
    Juego juego(assets);
    platform::SilentAudio audio;
    juego.tree.set_audio(&audio);
    Informe informe;
    std::ostream* tr = trace.get();
    juego.tree.set_trace([&](std::int64_t frame, std::string_view ev, std::string_view args) {
        informe.evento(frame, ev, args);
        if (tr) *tr << frame << ' ' << ev << (args.empty() ? "" : " ") << args << '\n';
    });
    std::unique_ptr<Offscreen> shots;
    if (!o.screenshots.empty()) shots = std::make_unique<Offscreen>(assets);

    juego.tree.set_scene_now(o.scene);
    bool auto_next = false;
    std::size_t next = 0;
    for (long long f = 1; f <= o.frames; ++f) {
        juego.tree.begin_frame();  // so that what the input does is traced in this frame
        for (; next < guion.size() && guion[next].frame <= f; ++next) {
            const Evento& e = guion[next];
            if (e.tipo == Evento::Tipo::AutoNext) auto_next = true;
            else if (e.frame == f) deliver(juego.tree, e, o.script);
        }
        if (auto_next) {
            if (auto* esc = juego.tree.find_as<atalaya::escenario>(atalaya::kRutaEscenario);
                esc && esc->siguiente()->is_visible_in_tree() && esc->siguiente()->can_process()) {
                esc->siguiente()->press();
            }
        }
        juego.tree.run_frame(1);
        for (const auto& c : o.screenshots) {
            if (c.frame == f) shots->capture(juego.tree, c.file);
        }
    }
    if (std::ostream* r = report.get()) *r << informe.construye(juego.tree).dump(2) << '\n';
    if (tr) tr->flush();
    return 0;
}

}  // namespace app
