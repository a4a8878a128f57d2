// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/buildings/botonera_espacio.hpp"

#include <string>

#include "game/battlefield/escenario.hpp"
#include "game/buildings/colocacion.hpp"
#include "game/buildings/espacio.hpp"

namespace atalaya {

namespace {

// The kind a purchase button sells, or nullptr for any other button.
const std::string* vende(const engine::Node& n) {
    const auto* b = dynamic_cast<const engine::Button*>(&n);
    return b && b->press_target.method == botonera_espacio::COMPRA ? &b->press_target.arg : nullptr;
}

// Whether a kind is a building the menu may sell.
bool a_la_venta(const Ficha* f) { return f && f->lado == Lado::Ninguno && f->precio > 0; }

}  // namespace

const botonera_espacio::Methods& botonera_espacio::methods() {
    static const Methods m{{COMPRA, &botonera_espacio::compra}, {"cierra", &botonera_espacio::cierra}};
    return m;
}

int botonera_espacio::precio(std::string_view clase) {
    const Ficha* f = ficha(clase);
    return f ? f->precio : 0;
}

std::vector<botonera_espacio::Compra> botonera_espacio::compras(engine::TemplateLibrary& plantillas) {
    std::vector<Compra> r;
    const auto menu = plantillas.get(CLASE.nombre).instantiate();  // a probe; never enters the tree
    for (const auto& c : menu->children()) {
        if (const std::string* k = vende(*c)) r.push_back({c->name(), *k});
    }
    return r;
}

engine::Requirements botonera_espacio::requisitos(const Nombre&) {
    auto r = sin_capa();
    r.parts.push_back({"cerrar_botonera", engine::NodeType::Button});
    // Whatever it may sell: every building kind with a price, and nothing else.
    auto& vendibles = r.texts[COMPRA];
    for (const Ficha& f : catalogo()) {
        if (!a_la_venta(&f)) continue;
        r.templates.push_back(f.nombre);
        vendibles.push_back(f.nombre);
    }
    r.sounds = {escenario::ERROR};
    return r;
}

void botonera_espacio::ready() {
    escenario* esc = busca_escenario(*this);
    esc->cierrabotoneras(this);
    esc->ponbotonera(this);
    // The prices shown are the kinds' own.
    for (const auto& c : children()) {
        const std::string* k = vende(*c);
        if (auto* l = k ? c->find_as<engine::Label>("precio") : nullptr) l->set_text(std::to_string(precio(*k)));
    }
    std::vector<engine::Node*> partes;
    for (const auto& c : children()) partes.push_back(c.get());
    pon_en_pantalla(partes, nullptr);
}

void botonera_espacio::compra(std::string_view clase) {
    // A menu closed or used already sells nothing more, even in the frame it goes (a second
    // click in one frame would put a second building on the plot).
    const Ficha* f = ficha(clase);
    if (is_queued_for_deletion() || !a_la_venta(f)) return;
    escenario* esc = busca_escenario(*this);
    if (!esc->quita_monedas(f->precio)) {
        esc->audio(escenario::ERROR);
        return;
    }
    const std::string plantilla(clase);
    auto edificio = tree()->templates()->instantiate(plantilla);
    const engine::Vec2 donde = position() - engine::Vec2{0, ALTURA};
    edificio->set_position(donde);
    tree()->trace("build", plantilla + " " + numero(donde.x) + " " + numero(donde.y));
    esc->add_child(std::move(edificio));
    queue_free();
    if (auto* slot = dynamic_cast<atalaya::espacio*>(espacio.get())) slot->quitaespacio();
}

std::vector<engine::Button*> botonera_espacio::botones() const {
    std::vector<engine::Button*> r;
    for (const auto& c : children()) {
        if (vende(*c)) r.push_back(static_cast<engine::Button*>(c.get()));
    }
    return r;
}

std::optional<Oferta> botonera_espacio::oferta(const engine::Button& boton) const {
    const std::string* k = boton.parent() == this ? vende(boton) : nullptr;
    if (!k) return std::nullopt;
    Oferta o;
    o.que = Oferta::Que::Compra;
    o.clase = *k;
    o.precio = precio(*k);
    return o;
}

}  // namespace atalaya
