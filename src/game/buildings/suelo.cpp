// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/buildings/suelo.hpp"

#include "game/battlefield/escenario.hpp"
#include "game/buildings/menus.hpp"

namespace atalaya {

const suelo::Methods& suelo::methods() {
    static const Methods m{};
    return m;
}

void suelo::ready() {
    on_input.push_back([this](const engine::MouseEvent& e) { pisa(e); });
}

void suelo::pisa(const engine::MouseEvent& e) {
    // Acting on the press alone makes one click count once, since its release is dropped here.
    if (e.button != engine::MouseButton::Left || !e.pressed) return;
    escenario* esc = busca_escenario(*this);
    if (!esc) return;
    if (engine::Node* menu = esc->botonera_abierta.get(); menu && !menu->is_queued_for_deletion()) menu->queue_free();
    auto* casa = dynamic_cast<MenuCerrable*>(esc->casucha_abierta.get());
    // A hut also counts as open while its deployment area shows, so the second test is what spares
    // a recruit already paid for.
    if (casa && casa->abierto() && !casa->colocando()) casa->cierra_b();
}

}  // namespace atalaya
