#include "game/battlefield/salida.hpp"

#include <algorithm>

#include "game/battlefield/escenario.hpp"
#include "game/battlefield/oleadas.hpp"
#include "game/battlefield/unidad.hpp"

namespace atalaya {

bool batalla_acabada(const escenario& e) {
    if (e.vidas <= 0) return true;
    if (e.laola < kUltimaOla) return false;
    int ultima = 0;
    for (const Entrada& n : ola(kUltimaOla).entradas) ultima = std::max(ultima, n.tiempo * e.multi);
    if (e.waktu <= ultima) return false;
    for (const auto& c : e.fulanos()->children()) {
        const unidad* u = unidad_de(c.get());
        if (u && c->in_group("malos") && !u->morreuou() && !c->is_queued_for_deletion()) return false;
    }
    return true;
}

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
}

void salida::dejar() {
    if (escenario* esc = busca_escenario(*this)) esc->volver();
}

void salida::quedarse() { hide(); }

}  // namespace atalaya
