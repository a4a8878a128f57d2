// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/defenders/troglodita.hpp"

namespace atalaya {

// Adds a second area to the thrower: entra_macheta() calls the distancia rule directly, bypassing
// the override here that turns flyers away.
const troglodita::Methods& troglodita::methods() {
    static const Methods m{{"entra_macheta", &troglodita::entra_macheta}, {"sale_macheta", &troglodita::sale_macheta}};
    return m;
}

engine::Requirements troglodita::requisitos(const Clase& c) {
    auto r = defensor::requisitos(c);
    r.parts.push_back({"areamacheta", engine::NodeType::Area});
    r.parts.push_back({"sombre", engine::NodeType::Node});
    return r;
}

// Flyers come to it through the machete area only.
void troglodita::contacto_entra(engine::Body* b) {
    if (!es_volador(b)) distancia::contacto_entra(b);
}

void troglodita::al_disparar(bool izquierda) {
    // Runs just before the throw; "sombre" is there because requisitos() demands it.
    if (izquierda) require<engine::Node>("sombre").set_position(SOMBRE_IZQUIERDA);
}

}  // namespace atalaya
