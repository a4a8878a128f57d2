// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/battlefield/escenario.hpp"

#include "engine/templates.hpp"
#include "game/battlefield/oleadas.hpp"
#include "game/battlefield/unidad.hpp"
#include "game/buildings/menus.hpp"

namespace atalaya {

using engine::Node;

// A double that still has a fraction is below 2^53 in size, so its two-decimal text fits the 32
// bytes. 412.0 gives "412" and 412.5 gives "412.50". The value must lie within the range of long
// long, since the test casts it.
std::string numero(double v) {
    if (v == static_cast<double>(static_cast<long long>(v))) return std::to_string(static_cast<long long>(v));
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// A node that is in no tree has nowhere to search from, so it gets nullptr.
escenario* busca_escenario(const Node& desde) {
    const engine::SceneTree* t = desde.tree();
    return t ? t->find_as<escenario>(kRutaEscenario) : nullptr;
}

const escenario::Methods& escenario::methods() {
    // The keys are plain strings: the compiler checks the member pointers but not the names, so a
    // renamed method needs its key changed by hand.
    static const Methods m{
        {"pausa", &escenario::pausa},       {"continuar", &escenario::continuar},
        {"alterna_pausa", &escenario::alterna_pausa},
        {"reiniciar", &escenario::reiniciar}, {"volver", &escenario::volver},
        {"pulsa_siguiente", &escenario::pulsa_siguiente},
        {"acelera", &escenario::acelera},     {"volumen", &escenario::volumen},
        {"silencio", &escenario::silencio},   {"alterna_pausa_sin_foco", &escenario::alterna_pausa_sin_foco},
    };
    return m;
}

engine::Requirements escenario::requisitos(const Nombre&) {
    using engine::NodeType;
    engine::Requirements r;
    // These are the six parts that ready() binds with require, under the same paths and types; the
    // two lists must change together.
    r.parts = {{"gameover", NodeType::Node},
               {"siguiente", NodeType::Button},
               {"siguiente/queola", NodeType::Label},
               {"macadores/monedas/cuantas", NodeType::Label},
               {"macadores/vidas/cuantas", NodeType::Label},
               {"fulanos", NodeType::Node}};
    r.sounds = {ERROR};
    r.templates = {SONIDOS};
    // ready() fetches a template for each attacker kind, so all of them are asked for here, even a
    // kind that no wave uses.
    for (const Ficha& f : catalogo()) {
        if (f.lado == Lado::Malos) r.templates.push_back(f.nombre);
    }
    // Every kind the timetable brings out, so that a misspelt one stops the game at start.
    for (int n = kPrimeraOla; n <= kUltimaOla; ++n) {
        for (const Entrada& e : ola(n).entradas) r.templates.push_back(e.clase);
    }
    return r;
}

void escenario::ready() {
    gameover_ = &require<Node>("gameover");
    siguiente_ = &require<engine::Button>("siguiente");
    queola_ = &require<engine::Label>("siguiente/queola");
    monedas_ = &require<engine::Label>("macadores/monedas/cuantas");
    vidas_ = &require<engine::Label>("macadores/vidas/cuantas");
    fulanos_ = &require<Node>("fulanos");

    gameover_->hide();
    // Read before muestra_pausa, which ends in escribe_ajustes and writes this setting on its
    // label.
    pausa_sin_foco = tree()->settings().pause_on_focus_loss;
    muestra_pausa(false);
    siguiente_->hide();
    escribe_monedas();

    auto bank = tree()->templates()->instantiate(SONIDOS);
    // The plain pointer is taken while the bank is still held here; add_child then takes over
    // ownership, and audio() goes on using the pointer.
    sonido_ = dynamic_cast<engine::SoundBank*>(bank.get());
    if (!sonido_) throw engine::AssetError("sonidos: the sound bank template's root must be of type 'sounds'");
    bank->set_name("sonido");
    add_child(std::move(bank));
    for (const Ficha& f : catalogo()) {
        // Keeps the address of each template, so saca() needs only a map lookup; the templates
        // must outlive the battlefield.
        if (f.lado == Lado::Malos) plantillas_[f.nombre] = &tree()->templates()->get(f.nombre);
    }

    set_frame_update_enabled(true);
    tree()->trace("wave", std::to_string(laola));
}

// Time is counted in calls, not seconds, which is why the argument is unused. The order matters:
// the entries and the button are compared with the clock before it advances, so a wave's first
// frame is judged at 0.
void escenario::frame_update(double) {
    // 1. The next-wave button blinks, shown or hidden.
    double o = siguiente_->opacity();
    // 0 means fading and 1 brightening. The turn comes one step past the bound, and each way takes
    // about 60 frames (0.6 in steps of 0.01).
    if (oscilasiguiente == 0) {
        o -= PARPADEO;
        if (o < PARPADEO_MIN) oscilasiguiente = 1;
    } else {
        o += PARPADEO;
        if (o > PARPADEO_MAX) oscilasiguiente = 0;
    }
    siguiente_->set_opacity(o);

    // 2. The game-over panel fades in once the last life is gone.
    if (pongameover == 1 && !gameover_->visible()) {
        gameover_->set_opacity(0.0);
        gameover_->show();
    }
    if (pongameover == 1 && gameover_->opacity() < 1.0) gameover_->set_opacity(gameover_->opacity() + FUNDIDO);

    // 3. The wave label, from the second wave on.
    if (laola > kPrimeraOla && laola != queola_escrita_) {
        queola_->set_text(std::to_string(laola));
        queola_escrita_ = laola;
    }

    // 4. The entries due now, in the order of the timetable; the button at its time.
    // The timetable lists each wave's entries in firing order: past the first one still to
    // come, none is due.
    const Ola& hoy = ola(laola);
    // The wave, pace and clock as they stood before any entry is brought out, to compare with
    // afterwards.
    const Pendiente ahora{laola, multi, waktu, 0};
    const Pendiente& antes = pendiente_;
    // Resumes at the first entry that was still to come, or at 0 when the wave, the pace or a
    // clock set back makes that place useless. With kOla4 at pace 10, clock 50 brings out entries
    // 0 and 1 and stops at entry 2, due at 150; the following frames start from there.
    std::size_t k = antes.ola == laola && antes.multi == multi && multi > 0 && waktu >= antes.waktu ? antes.desde : 0;
    for (; k < hoy.entradas.size(); ++k) {
        const Entrada& e = hoy.entradas[k];
        // The test is for equality, so an entry comes out in one frame only, and a clock that
        // skipped its value would skip the entry.
        if (e.tiempo * multi == waktu) saca(e.clase, e.carril);
        else if (multi > 0 && e.tiempo * multi > waktu) break;
    }
    // Kept only if bringing the entries out changed neither the wave, its pace nor the clock.
    pendiente_ = ahora.ola == laola && ahora.multi == multi && ahora.waktu == waktu ? Pendiente{laola, multi, waktu, k} : Pendiente{};
    // The last wave has no button time, so it never shows the button.
    if (hoy.boton && *hoy.boton * multi == waktu) siguiente_->show();

    // 5. The clock.
    ++waktu;
    ++estadisticas.frames;
}

void escenario::hash_state(engine::Hasher& h) const {
    Sprite::hash_state(h);
    // The settings, statistics and victory stars stay out because no rule reads them, and
    // pendiente_ because it only saves a repeated search. The order of the values is part of the
    // hash.
    for (int v : {vidas, monedas, laola, waktu, multi, oscilasiguiente, pongameover, lacasucha}) h.add(v);
}

// --- relays ---

void escenario::_quitar_puntos(Node* jurch, int puntos) {
    // A null node, one outside the tree or one whose body is not Moving takes no damage.
    if (!siguevivo(jurch)) return;
    if (unidad* u = unidad_de(jurch)) u->quita_vida(puntos);
}

void escenario::curara(Node* amiguito, double puntos) {
    // No liveness test, but a unit that is gone cannot be healed.
    if (unidad* u = unidad_de(amiguito)) u->curar(puntos);
}

void escenario::retirar(Node* muneco) {
    // The node is queued for deletion rather than destroyed here, and a null one is ignored.
    if (muneco) muneco->queue_free();
}

void escenario::audio(const std::string& elaudio) {
    if (sonido_) sonido_->play(elaudio);
}

// Each call costs one life, whatever the node is, so it must come once per escape. A unit with a
// bounty of 7 credits 14 coins; a node that is no unit credits none. The unit is read for its
// bounty and its trace before it is retired.
void escenario::unomenos(Node* moneco) {
    const unidad* u = unidad_de(moneco);
    vidas -= 1;
    audio(ERROR);
    // Set when the count passes through 0. The battle goes on, so later escapes take it below 0,
    // but the flag is already up.
    if (vidas == 0) pongameover = 1;
    monedas += PAGO_ESCAPE * (u ? u->pasta() : 0);
    ++estadisticas.escapados;
    estadisticas.ganadas += PAGO_ESCAPE * (u ? u->pasta() : 0);
    escribe_monedas();
    if (u) tree()->trace("escape", std::string(u->clase()));
    retirar(moneco);
    escribe_vidas();
}

void escenario::ponpasta(int pasta) {
    // Only a finished attacker's bounty is paid here.
    ++estadisticas.abatidos;
    estadisticas.ganadas += pasta;
    monedas += pasta;
    escribe_monedas();
}

// Tests and pays in one step: on false nothing has changed, and the caller must not hand over what
// was to be bought. A price equal to the purse is accepted and leaves 0. The amount must not be
// negative.
bool escenario::quita_monedas(int cuantas) {
    if (monedas < cuantas) return false;
    monedas -= cuantas;
    estadisticas.gastadas += cuantas;
    escribe_monedas();
    return true;
}

int escenario::carril_de(const std::string& clase, int c) {
    const Ficha* f = ficha(clase);
    // A lane of 0 in the catalogue means the kind has none of its own; that kind, like an unknown
    // one, keeps the lane asked for.
    return f && f->carril ? f->carril : c;
}

void escenario::saca(const std::string& clase, int camino) {
    auto it = plantillas_.find(clase);
    if (it == plantillas_.end()) return;  // not an attacker kind
    auto nuevo = it->second->instantiate_as<unidad>();
    const int carril = carril_de(clase, camino);
    // The attacker gets its own copy of the lane before it joins fulanos_, so it enters the tree
    // with its path. The trace records the lane walked, not the one asked for.
    nuevo->poncaminito(caminito(carril));
    tree()->trace("spawn", clase + " " + std::to_string(carril));
    fulanos_->add(std::move(nuevo));
}

std::string escenario::operacion_saca(std::string_view clase) {
    // "saca" and the kind, one "a" for two where they meet (sacavestruz).
    return "saca" + std::string(clase.substr(!clase.empty() && clase.front() == 'a' ? 1 : 0));
}

const std::vector<std::string>& escenario::operaciones_saca() {
    static const std::vector<std::string> todas = [] {
        std::vector<std::string> r;
        for (const Ficha& f : catalogo()) {
            if (f.lado == Lado::Malos) r.push_back(operacion_saca(f.nombre));
        }
        return r;
    }();
    return todas;
}

bool escenario::saca_por(std::string_view operacion, int c) {
    for (const Ficha& f : catalogo()) {
        // Builds each kind's operation name and compares, instead of cutting "saca" off: the
        // dropped "a" could not be told from the remainder "vestruz".
        if (f.lado != Lado::Malos || operacion_saca(f.nombre) != operacion) continue;
        saca(f.nombre, c);
        return true;
    }
    return false;
}

// Keeps the menu passed in and frees any other; with no argument the open one goes too. The hut's
// menu is closed through cierra_b instead, and in either case.
void escenario::cierrabotoneras(Node* botonerahora) {
    if (Node* abierta = botonera_abierta.get(); abierta && abierta != botonerahora) abierta->queue_free();
    if (auto* casucha = dynamic_cast<MenuCerrable*>(casucha_abierta.get())) casucha->cierra_b();
}

// --- buttons ---

void escenario::muestra_pausa(bool si) {
    if (Node* root = owner()) {
        for (const char* nombre : {"continuar", "reiniciar", "velo", "ajustes", "escenario/interfaz/abre_ajustes"}) {
            // A part the scene lacks is skipped.
            if (Node* n = root->find(nombre)) n->set_visible(si);
        }
    }
    escribe_ajustes();
}

void escenario::escribe_ajustes() {
    Node* root = owner();
    if (!root) return;
    auto escribe = [&](const char* path, const engine::Message& t) {
        if (auto* l = root->find_as<engine::Label>(path)) l->set_text(t);
    };
    escribe("rapido/texto", "x" + std::to_string(velocidad));
    if (const engine::AudioSink* a = tree() ? tree()->audio() : nullptr) {
        escribe("ajustes/volumen/texto", engine::_("Volumen {}/{}", a->level(), engine::AudioSink::LEVELS));
        escribe("ajustes/silencio/texto", a->muted() ? engine::_("Sonido: no") : engine::_("Sonido: sí"));
    }
    escribe("ajustes/pausa_sin_foco/texto", pausa_sin_foco ? engine::_("Pausa sin foco: sí") : engine::_("Pausa sin foco: no"));
}

void escenario::acelera() {
    // Goes 1, 2, 3 and back to 1, as 3 % 3 + 1 is 1.
    velocidad = velocidad % VELOCIDADES + 1;
    if (tree()) tree()->set_frames_per_display(velocidad);
    escribe_ajustes();
}

void escenario::volumen() {
    if (engine::AudioSink* a = tree()->audio()) {
        // Steps down to 1 and then jumps to the top, leaving silence to the mute button. Changing
        // the volume also lifts the mute.
        a->set_level(a->level() == 1 ? engine::AudioSink::LEVELS : a->level() - 1);
        a->set_muted(false);
        // Works on a copy of the settings, so the fields not touched here are handed back as they
        // were.
        engine::Settings s = tree()->settings();
        s.effects_volume = a->volume();
        s.muted = false;
        tree()->change_settings(s);
    }
    escribe_ajustes();
}

void escenario::silencio() {
    if (engine::AudioSink* a = tree()->audio()) {
        a->set_muted(!a->muted());
        engine::Settings s = tree()->settings();
        s.muted = a->muted();
        tree()->change_settings(s);
    }
    escribe_ajustes();
}

void escenario::alterna_pausa_sin_foco() {
    // Both copies change: focus_changed reads the member in this battle, and ready() reads the
    // setting in the next.
    pausa_sin_foco = !pausa_sin_foco;
    engine::Settings s = tree()->settings();
    s.pause_on_focus_loss = pausa_sin_foco;
    tree()->change_settings(s);
    escribe_ajustes();
}

void escenario::key_input(std::string_view key) {
    const bool parado = tree()->paused();
    if (key == "space" || key == "p") {
        parado ? continuar() : pausa();
    } else if (key == "escape") {
        // The question before leaving is answered no; an open menu closes as its close button
        // would; with none open, the pause.
        auto* pregunta = dynamic_cast<MenuCerrable*>(owner() ? owner()->find("salida") : nullptr);
        if (!parado && pregunta && pregunta->abierto()) {
            pregunta->cierra_b();
            return;
        }
        Node* menu = botonera_abierta.get();
        // A menu already queued for deletion counts as closed, so a second escape goes on to the
        // hut or the pause.
        if (!parado && menu && !menu->is_queued_for_deletion()) {
            menu->queue_free();
            return;
        }
        auto* casa = dynamic_cast<MenuCerrable*>(casucha_abierta.get());
        if (!parado && casa && casa->colocando()) return;  // the recruit paid for waits for its spot
        if (!parado && casa && casa->abierto()) {
            casa->cierra_b();
            return;
        }
        parado ? continuar() : pausa();
    } else if (key == "n") {
        // The key works only while the button could be pressed, so it cannot call a wave before
        // its time.
        if (siguiente_->is_visible_in_tree() && siguiente_->can_process()) siguiente_->press();
    } else if (key == "f") {
        acelera();
    } else if (key == "m") {
        silencio();
    }
}

void escenario::focus_changed(bool focused) {
    // Only losing the focus acts; getting it back does not resume the battle.
    if (!focused && pausa_sin_foco && !tree()->paused()) pausa();
}

void escenario::pausa() {
    tree()->set_paused(true);
    muestra_pausa(true);
}

void escenario::alterna_pausa() { tree()->paused() ? continuar() : pausa(); }

void escenario::continuar() {
    tree()->set_paused(false);
    muestra_pausa(false);
}

void escenario::reiniciar() {
    // The pause belongs to the tree, not to this scene, so it is lifted before leaving.
    tree()->set_paused(false);
    tree()->change_scene("splash");
}

void escenario::volver() { tree()->change_scene("splash"); }

void escenario::pulsa_siguiente() {
    if (laola >= kUltimaOla) return;  // wave 20 is the last
    // The new wave's times count from this press. Entries of the old wave still to come are
    // dropped: kOla2 shows the button at 100 with entries at 105 and 145 left.
    waktu = 0;
    laola += 1;
    siguiente_->hide();
    tree()->trace("wave", std::to_string(laola));
}

// --- counters ---

void escenario::escribe_monedas() {
    const std::string t = std::to_string(monedas);
    // Compares with the text shown, so a payment of 0 leaves no line in the trace.
    if (monedas_->text() != t) {
        monedas_->set_text(t);
        tree()->trace("coins", t);
    }
}

// Needs no such test: unomenos calls it after taking a life, so the number has changed.
void escenario::escribe_vidas() {
    const std::string t = std::to_string(vidas);
    vidas_->set_text(t);
    tree()->trace("lives", t);
}

}  // namespace atalaya
