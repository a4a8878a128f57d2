// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/battlefield/salida.hpp"

#include <algorithm>

#include "game/battlefield/escenario.hpp"
#include "game/battlefield/oleadas.hpp"
#include "game/battlefield/unidad.hpp"

namespace atalaya {

// Decides whether a battle is won or over, and runs the question behind the back button.
// pregunta() leaves straight away when there is no battlefield or no battle in progress; otherwise
// it shows the panel and turns frame updates on. frame_update() then closes the panel through
// quedarse(), which turns them off again, as soon as the battle ends.
bool batalla_ganada(const escenario& e) {
    if (e.vidas <= 0 || e.laola != kUltimaOla) return false;
    int ultima = -1;
    for (const Entrada& en : ola(kUltimaOla).entradas) ultima = std::max(ultima, en.tiempo * e.multi);
    // Entry times are scaled by `multi` to match the clock: with `multi` 60, a last entry at 10
    // gives 600, and waktu must exceed 600.
    if (e.waktu <= ultima) return false;  // the clock has not yet passed its last entry
    for (const auto& c : e.fulanos()->children()) {
        if (!c->is_queued_for_deletion() && c->in_group("malos")) return false;
    }
    return true;
}

bool batalla_acabada(const escenario& e) { return e.vidas <= 0 || batalla_ganada(e); }

const salida::Methods& salida::methods() {
    static const Methods m{{"pregunta", &salida::pregunta}, {"dejar", &salida::dejar}, {"quedarse", &salida::quedarse}};
    return m;
}

engine::Requirements salida::requisitos(const Nombre&) {
    engine::Requirements r;
    r.parts = {{"dejar", engine::NodeType::Button}, {"quedarse", engine::NodeType::Button}};
    return r;
}

void salida::pregunta() {
    const escenario* esc = busca_escenario(*this);
    if (!esc || batalla_acabada(*esc)) {
        dejar();
        return;
    }
    show();
    set_frame_update_enabled(true);
}

void salida::dejar() {
    if (escenario* esc = busca_escenario(*this)) esc->volver();
}

void salida::quedarse() {
    hide();
    set_frame_update_enabled(false);
}

void salida::frame_update(double) {
    const escenario* esc = busca_escenario(*this);
    if (!esc || batalla_acabada(*esc)) quedarse();
}

}  // namespace atalaya
