// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/screens/ajustes.hpp"

#include <algorithm>
#include <cmath>

#include "engine/message.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/interfaz/idiomas.hpp"

namespace atalaya {

namespace {

using engine::Settings;

using engine::_;

// The language the texts are in: the one chosen, else the one in place (the system's).
const Idioma& idioma_de(const Settings& s) {
    // With no language chosen the engine's current code is looked up instead; a code that is not
    // in IDIOMAS falls back to the first entry.
    const std::string& codigo = s.language.empty() ? engine::language::code() : s.language;
    const auto* i = std::find_if(std::begin(IDIOMAS), std::end(IDIOMAS), [&](const Idioma& d) { return codigo == d.codigo; });
    return i == std::end(IDIOMAS) ? IDIOMAS[0] : *i;
}

// The order matters: pon_volumen takes index 0 of pistas_ for the music and 1 for the effects.
constexpr const char* BARRAS[] = {"musica", "efectos"};

}  // namespace

void cambia_ajustes(engine::SceneTree& tree, const Settings& s) {
    if (engine::AudioSink* a = tree.audio()) {
        a->set_volume(s.effects_volume);
        a->set_muted(s.muted);
        a->set_music_volume(s.music_volume);
    }
    tree.change_settings(s);
    // The battle only offers a toggle, so it is called just when the two differ; calling it on
    // equal values would set the opposite of what was chosen.
    if (auto* e = tree.find_as<escenario>(kRutaEscenario); e && e->pausa_sin_foco != s.pause_on_focus_loss) e->alterna_pausa_sin_foco();
    if (auto* e = tree.find_as<escenario>(kRutaEscenario)) e->escribe_ajustes();
}

engine::Requirements ajustes::requisitos(const Nombre&) {
    engine::Requirements r;
    // escribe() uses "lleno" and "perilla" without a null check and relies on their being required
    // here.
    for (const char* b : BARRAS) {
        const std::string p(b);
        r.parts.push_back({p + "/pista", engine::NodeType::ClickZone});
        r.parts.push_back({p + "/lleno", engine::NodeType::Rect});
        r.parts.push_back({p + "/perilla", engine::NodeType::Node});
        r.parts.push_back({p + "/valor", engine::NodeType::Label});
    }
    for (const char* b : {"silencio", "completa", "ventana", "foco", "idioma", "pistas"}) {
        r.parts.push_back({std::string(b) + "/texto", engine::NodeType::Label});
    }
    // The words a template may pass to these methods; they must match the names that volumen_de
    // and alterna compare with.
    r.texts["menos"] = r.texts["mas"] = {"musica", "efectos"};
    r.texts["alterna"] = {"silencio", "completa", "foco", "pistas"};
    return r;
}

const ajustes::Methods& ajustes::methods() {
    static const Methods m{{"abre", &ajustes::abre},       {"cierra", &ajustes::cierra},   {"menos", &ajustes::menos},
                           {"mas", &ajustes::mas},         {"alterna", &ajustes::alterna}, {"ventana", &ajustes::ventana},
                           {"idioma", &ajustes::idioma}};
    return m;
}

void ajustes::ready() {
    for (int i = 0; i < 2; ++i) {
        const std::string barra = BARRAS[i];
        pistas_[i] = &require<engine::ClickZone>(barra + "/pista");
        // `barra` is captured by value because the loop's string is gone by the time a click
        // arrives.
        pistas_[i]->on_input.push_back([this, barra](const engine::MouseEvent& e) {
            if (e.button != engine::MouseButton::Left) return;
            if (e.pressed) {
                arrastra_ = barra;
                pon_volumen(barra, e.position.x);
            } else {
                arrastra_.clear();
            }
        });
    }
    hide();
    escribe();
    set_frame_update_enabled(true);
}

void ajustes::frame_update(double) {
    if (!abierto()) return;
    // Over the battle it belongs to the pause: the battle going on closes it.
    if (tree()->find(kRutaEscenario) && !tree()->paused()) {
        cierra();
        return;
    }
    // A held slider follows the pointer frame by frame, so the drag goes on when the pointer
    // leaves the track.
    if (!arrastra_.empty()) pon_volumen(arrastra_, tree()->pointer().x);
}

void ajustes::key_input(std::string_view key) {
    // Over the battle escape does nothing here; frame_update closes the panel once the pause ends.
    if (key == "escape" && abierto() && !tree()->find(kRutaEscenario)) cierra();
}

void ajustes::abre() {
    // Written before it shows, so settings changed while it was closed are up to date.
    escribe();
    show();
    if (Node* boton = parent() ? parent()->find("abre_ajustes") : nullptr) boton->hide();
}

void ajustes::cierra() {
    // Without this a drag cut short by closing would go on setting the volume when the panel opens
    // again.
    arrastra_.clear();
    hide();
    // The button that opens it shows again where it was: over the battle, with the pause.
    const bool batalla = tree()->find(kRutaEscenario) != nullptr;
    // On the title the button always comes back; over the battle only while paused, so closing
    // because the battle went on leaves it hidden.
    if (Node* boton = parent() ? parent()->find("abre_ajustes") : nullptr) boton->set_visible(!batalla || tree()->paused());
}

// The reference points into the caller's `s`, so writing through it changes that copy. Any name
// but "musica" means the effects.
int& ajustes::volumen_de(Settings& s, std::string_view barra) const { return barra == "musica" ? s.music_volume : s.effects_volume; }

void ajustes::menos(std::string_view barra) {
    Settings s = tree()->settings();
    int& v = volumen_de(s, barra);
    // Stops at 0, as mas() stops at VOLUME_MAX, so pressing on at either end changes nothing.
    v = std::max(0, v - 1);
    cambia(s);
}

void ajustes::mas(std::string_view barra) {
    Settings s = tree()->settings();
    int& v = volumen_de(s, barra);
    v = std::min(Settings::VOLUME_MAX, v + 1);
    cambia(s);
}

void ajustes::pon_volumen(std::string_view barra, double x) {
    const engine::ClickZone* pista = pistas_[barra == "musica" ? 0 : 1];
    // The track's position is its middle. With the middle at 600 the left end is 600 - 170 = 430,
    // and x = 515 gives 85 / 340 = 0.25, a quarter of VOLUME_MAX, rounded. A pointer beyond either
    // end counts as that end.
    const double izquierda = pista->global_position().x - PISTA / 2;
    const double f = std::clamp((x - izquierda) / PISTA, 0.0, 1.0);
    Settings s = tree()->settings();
    volumen_de(s, barra) = static_cast<int>(std::lround(f * Settings::VOLUME_MAX));
    cambia(s);
}

void ajustes::alterna(std::string_view que) {
    Settings s = tree()->settings();
    if (que == "silencio") s.muted = !s.muted;
    else if (que == "completa") s.fullscreen = !s.fullscreen;
    else if (que == "foco") s.pause_on_focus_loss = !s.pause_on_focus_loss;
    else if (que == "pistas") s.hints_seen = !s.hints_seen;
    cambia(s);
}

void ajustes::ventana() {
    Settings s = tree()->settings();
    const auto* es = std::find_if(std::begin(TAMANOS), std::end(TAMANOS),
                                  [&](const Tamano& t) { return t.ancho == s.window_width && t.alto == s.window_height; });
    // From 1280 × 720 it goes to 1600 × 900; from the last size, or one that is not in the list,
    // back to 960 × 540. The test for "not found" must come first, since es + 1 is not valid
    // there.
    const Tamano& t = es == std::end(TAMANOS) || es + 1 == std::end(TAMANOS) ? TAMANOS[0] : *(es + 1);
    s.window_width = t.ancho;
    s.window_height = t.alto;
    s.fullscreen = false;  // a size is chosen to be seen
    cambia(s);
}

void ajustes::idioma() {
    Settings s = tree()->settings();
    // Starts from the language in place even when none was chosen, so the first press moves on
    // from the one shown. The pointer is into IDIOMAS, which is what makes es + 1 the next one;
    // the last wraps to the first.
    const Idioma* es = &idioma_de(s);
    s.language = (es + 1 == std::end(IDIOMAS) ? IDIOMAS[0] : *(es + 1)).codigo;
    cambia(s);
}

void ajustes::cambia(const Settings& s) {
    // Every change made in the panel passes through here. The settings are stored first because
    // escribe() reads them back from the tree.
    cambia_ajustes(*tree(), s);
    escribe();
}

void ajustes::escribe() {
    const Settings& s = tree()->settings();
    auto texto = [&](const std::string& path, const engine::Message& t) {
        // A label is set only when its message differs, and a missing one is skipped.
        if (auto* l = find_as<engine::Label>(path); l && l->message() != t) l->set_text(t);
    };
    for (const char* barra : BARRAS) {
        const int v = std::string_view(barra) == "musica" ? s.music_volume : s.effects_volume;
        // The cast keeps this from being a whole-number division, which would give 0 for every
        // volume below the top.
        const double f = static_cast<double>(v) / Settings::VOLUME_MAX;
        auto* lleno = find_as<engine::ColorRect>(std::string(barra) + "/lleno");
        lleno->size.x = PISTA * f;
        Node* perilla = find(std::string(barra) + "/perilla");
        // The knob is placed from the track's middle and the fill by its width: at a quarter the
        // fill is 85 wide and the knob stands at -170 + 85 = -85. Its height stays as the template
        // set it.
        perilla->set_position({-PISTA / 2 + PISTA * f, perilla->position().y});
        texto(std::string(barra) + "/valor", std::to_string(v));
    }
    const engine::Message si = _("Sí"), no = _("No");
    // The row tells whether the sound is on, so muted reads "No"; the hints' row is turned round
    // in the same way.
    texto("silencio/texto", s.muted ? no : si);
    texto("completa/texto", s.fullscreen ? si : no);
    texto("ventana/texto", std::to_string(s.window_width) + " × " + std::to_string(s.window_height));
    texto("foco/texto", s.pause_on_focus_loss ? si : no);
    texto("idioma/texto", engine::Message(idioma_de(s).nombre));
    texto("pistas/texto", s.hints_seen ? _("No se muestran") : _("Se muestran"));
}

}  // namespace atalaya
