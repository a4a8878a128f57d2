// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/buildings/espacio.hpp"

#include "game/battlefield/escenario.hpp"
#include "game/buildings/botonera_espacio.hpp"

namespace atalaya {

const espacio::Methods& espacio::methods() {
    static const Methods m{{"abre", &espacio::abre}};
    return m;
}

engine::Requirements espacio::requisitos(const Nombre&) {
    auto r = sin_capa();
    r.parts = {{"boton", engine::NodeType::Button}};
    r.templates = {MENU};
    return r;
}

void espacio::ready() { require<engine::Button>("boton").set_name(name()); }

void espacio::abre() {
    // A plot built on opens no menu in the frame it goes.
    if (is_queued_for_deletion()) return;
    escenario* esc = busca_escenario(*this);
    auto menu = tree()->templates()->get(MENU).instantiate_as<botonera_espacio>();
    menu->set_position(position());
    menu->quespacio(this);
    esc->add(std::move(menu));  // it closes the other menus as it opens
    esc->poncasucha();
}

void espacio::quitaespacio() { queue_free(); }

}  // namespace atalaya
