// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/buildings/casucha.hpp"

#include <algorithm>
#include <string>

#include "game/battlefield/escenario.hpp"
#include "game/defenders/defensor.hpp"

namespace atalaya {

// Runs a building that recruits defenders in two stages. abre() shows the menu; recluta() takes
// the coins, remembers the kind in `seleccionado` and swaps the menu for the placing view. While
// that view shows, frame_update() keeps the ghost picture and the hint with the pointer, and a
// left click in the zone goes through despliega() to sacar_fulano(), which puts the defender on
// the field. ready() must have run first, since it stores the part pointers that the later steps
// use.
const casucha::Methods& casucha::methods() {
    static const Methods m{{"abre", &casucha::abre}, {"cierra", &casucha::cierra}, {"recluta", &casucha::pulsa_recluta}};
    return m;
}

std::string casucha::boton_de(const Ficha& f) { return "botonera/boton" + std::to_string(f.boton); }

// Matches by node name: a kind whose `boton` is 2 answers to "boton2". A null or unknown button
// gives nullptr.
const Ficha* casucha::recluta_de(const engine::Node* boton) {
    for (const Ficha* f : reclutas()) {
        if (boton && boton->name() == "boton" + std::to_string(f->boton)) return f;
    }
    return nullptr;
}

// Button numbers start at 1 and the list at 0, so 1 picks r[0]; 0 or a number past the end gives
// nullptr. This holds only while reclutas() lists the kinds in button order without gaps.
const Ficha* casucha::seleccion() const {
    const auto& r = reclutas();
    return seleccionado >= 1 && seleccionado <= static_cast<int>(r.size()) ? r[static_cast<std::size_t>(seleccionado - 1)] : nullptr;
}

namespace {

std::string precio_de(const Ficha& f) { return "precios/precio" + std::to_string(f.boton); }

}  // namespace

engine::Requirements casucha::requisitos(const ConPrecio&) {
    using engine::NodeType;
    auto r = sin_capa();
    r.parts = {{"casucha_boton", NodeType::Button}, {"posiciones", NodeType::Node}, {"posiciones/zona", NodeType::ClickZone},
               {"posiciones/fantasma", NodeType::Sprite}, {"posiciones/pista", NodeType::Label},
               {"botonera/panel", NodeType::Sprite}};
    for (const char* m : MENU) r.parts.push_back({m, NodeType::Node});
    r.parts.push_back({"cerrar", NodeType::Button});
    for (const Ficha* f : reclutas()) {
        r.parts.push_back({boton_de(*f), NodeType::Button});
        r.parts.push_back({precio_de(*f), NodeType::Label});
        r.parts.push_back({boton_de(*f) + "/retrato", NodeType::Sprite});
        r.templates.push_back(f->nombre);
    }
    r.sounds = {escenario::ERROR};
    return r;
}

void casucha::ready() {
    escenario* esc = busca_escenario(*this);
    quecasucha = esc->quecasucha();
    // The hut's number goes into the group name, as in "paocultar3", so that group_members()
    // returns this hut's parts and not those of another.
    const std::string grupo = "paocultar" + std::to_string(quecasucha);
    for (const char* m : MENU) require<engine::Node>(m).add_to_group(grupo);
    lospaocultar = tree()->group_members(grupo);
    for (engine::Node* n : lospaocultar) n->hide();
    posiciones_ = &require<engine::Node>("posiciones");
    posiciones_->hide();
    require<engine::ClickZone>("posiciones/zona").on_input.push_back([this](const engine::MouseEvent& e) { despliega(e); });
    for (const Ficha* f : reclutas()) require<engine::Label>(precio_de(*f)).set_text(std::to_string(f->precio));
    fantasma_ = &require<engine::Sprite>("posiciones/fantasma");
    pista_ = &require<engine::Label>("posiciones/pista");
    zona_ = &require<engine::ClickZone>("posiciones/zona");
    std::vector<engine::Node*> menu;
    for (const char* m : MENU) menu.push_back(&require<engine::Node>(m));
    const engine::Rect boton = engine::screen_rect(require<engine::Button>("casucha_boton"));
    if (pon_en_pantalla(menu, &boton).y > 0) {
        // Below the hut, the panel's point turns up to it.
        auto& panel = require<engine::Node>("botonera/panel");
        panel.set_scale({panel.scale().x, -panel.scale().y});
    }
    set_frame_update_enabled(true);
}

void casucha::frame_update(double) {
    if (!posiciones_->visible()) return;
    // The pointer's own place, and the hint under it, kept on the screen.
    const engine::Vec2 p = tree()->pointer();
    const bool en_pantalla = p.x >= 0 && p.y >= 0 && p.x < kPantalla.w && p.y < kPantalla.h;
    const bool dentro = en_pantalla && zona_->contains(p);
    fantasma_->set_visible(dentro);
    // The ghost's position is relative to the hut: a pointer at (300, 200) with the hut at (250,
    // 180) gives (50, 20).
    fantasma_->set_position(p - position());
    const engine::Vec2 junto = en_pantalla ? p + engine::Vec2{0, PISTA_BAJO} : position() + engine::Vec2{0, PISTA_BAJO};
    // With the pointer off the screen the hint hangs below the hut instead. Its x is held
    // PISTA_ANCHO from both sides, but its y is limited only at the bottom.
    const engine::Vec2 pista{std::clamp(junto.x, PISTA_ANCHO, kPantalla.w - PISTA_ANCHO), std::min(junto.y, kPantalla.h - kMargen * 3)};
    pista_->set_position(pista - position());
}

void casucha::muestra_menu(bool si) {
    for (engine::Node* n : lospaocultar) n->set_visible(si);
}

void casucha::abre() {
    escenario* esc = busca_escenario(*this);
    // `cuantosvan` goes up in sacar_fulano(), when a recruit is placed, not when one is bought.
    if (cuantosvan >= LIMITE) {
        esc->audio(escenario::ERROR);
        return;
    }
    esc->cierrabotoneras();
    esc->poncasuchabierta(this);
    muestra_menu(true);
}

// Hides both stages, so it works whichever of them is showing.
void casucha::cierra_b() {
    posiciones_->hide();
    muestra_menu(false);
}

bool casucha::colocando() const { return posiciones_->visible(); }

// Looks the parts up by name instead of using `posiciones_`, so a part that is not there simply
// counts as closed.
bool casucha::abierto() const {
    for (const char* parte : {"botonera", "posiciones"}) {
        if (const engine::Node* n = find(parte); n && n->visible()) return true;
    }
    return false;
}

void casucha::pulsa_recluta(engine::Node* boton) {
    if (const Ficha* f = recluta_de(boton)) recluta(f->nombre);
}

void casucha::recluta(std::string_view clase) {
    const Ficha* f = ficha(clase);
    if (!f || f->boton < 1) return;  // not a kind the hut recruits
    escenario* esc = busca_escenario(*this);
    // quita_monedas() both tests and takes the price, so it comes after the kind check: an unknown
    // kind costs nothing, and a refusal leaves the menu open.
    if (!esc->quita_monedas(f->precio)) {
        esc->audio(escenario::ERROR);
        return;
    }
    seleccionado = f->boton;
    fantasma_->set_picture(require<engine::Sprite>(boton_de(*f) + "/retrato").picture());
    posiciones_->show();
    // Places the ghost and the hint at once, so they don't show where they were last left. It must
    // follow show(), because frame_update() returns early while the view is hidden.
    frame_update(0);
    muestra_menu(false);
}

void casucha::despliega(const engine::MouseEvent& e) {
    if (e.button != engine::MouseButton::Left) return;
    poseleccionada = e.position;
    sacar_fulano();
}

void casucha::sacar_fulano() {
    muestra_menu(false);
    posiciones_->hide();
    ++cuantosvan;
    ++busca_escenario(*this)->estadisticas.reclutas;
    posicionfinal = poseleccionada;
    const Ficha* f = seleccion();
    if (!f) return;
    const std::string& clase = f->nombre;
    auto recluta = tree()->templates()->get(clase).instantiate_as<defensor>();
    // The hut and the place are handed over before add(), so the defender already has both when it
    // enters the tree.
    recluta->sucasucha = this;
    recluta->posicion = posicionfinal;
    escenario* esc = busca_escenario(*this);
    tree()->trace("recruit", clase + " " + numero(posicionfinal.x) + " " + numero(posicionfinal.y));
    defensor* d = esc->fulanos()->add(std::move(recluta));
    d->set_draw_order(ORDEN_RECLUTAS);
}

std::vector<engine::Button*> casucha::botones() const {
    std::vector<engine::Button*> r;
    for (const Ficha* f : reclutas()) r.push_back(&require<engine::Button>(boton_de(*f)));
    return r;
}

std::optional<Oferta> casucha::oferta(const engine::Button& boton) const {
    // Only a direct child of "botonera" can carry an offer; a button elsewhere with a matching
    // name gets none.
    const Ficha* f = boton.parent() == find("botonera") ? recluta_de(&boton) : nullptr;
    if (!f) return std::nullopt;
    Oferta o;
    o.que = Oferta::Que::Recluta;
    o.clase = f->nombre;
    o.precio = f->precio;
    return o;
}

// Adds the hut's numbers after the body's own state. The stored node pointers stay out, as
// addresses differ from run to run.
void casucha::hash_state(engine::Hasher& h) const {
    Body::hash_state(h);
    h.add(seleccionado);
    h.add(cuantosvan);
    h.add(quecasucha);
}

}  // namespace atalaya
