// The headless runner: the same scene tree, one fixed step and one frame update per frame,
// as fast as the machine allows, with no window and no sound device. Scripted input comes
// in before each frame's fixed step; screenshots render through SDL's offscreen driver.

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
#include "platform/offscreen.hpp"

namespace app {

namespace {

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
            if (e.cerca && found.size() > 1) {
                // The nearest one to the point; the first found of equally near ones.
                const engine::Vec2 p{e.x, e.y};
                engine::Button* best = found.front();
                for (auto* b : found) {
                    if (b->global_position().distance_to(p) < best->global_position().distance_to(p)) best = b;
                }
                found = {best};
            }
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
    std::unique_ptr<platform::Offscreen> shots;
    if (!o.screenshots.empty()) shots = std::make_unique<platform::Offscreen>(assets);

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
