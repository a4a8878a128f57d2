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
#include "app/reproductor.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/offscreen.hpp"

namespace app {

namespace {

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
    std::vector<Evento> guion = o.script.empty() ? std::vector<Evento>{} : lee_guion(o.script);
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
    Reproductor reproductor(std::move(guion), o.script);
    for (long long f = 1; f <= o.frames; ++f) {
        reproductor.entrega(juego.tree, f);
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
