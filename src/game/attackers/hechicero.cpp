// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/attackers/hechicero.hpp"

#include "game/battlefield/escenario.hpp"
#include "game/projectiles/proyectil.hpp"

namespace atalaya {

// Turns atacante's contact fight into a ranged one: contact chooses a target and starts the
// casting animation, and altirar(), registered by name, releases the ball.
const hechicero::Methods& hechicero::methods() {
    static const Methods m{{"altirar", &hechicero::altirar}};
    return m;
}

engine::Requirements hechicero::requisitos(const Clase& c) {
    auto r = atacante::requisitos(c);
    r.templates.push_back(DISPARO.proyectil);
    return r;
}

void hechicero::contacto_entra(engine::Body* b) {
    if (!es_defensor(b)) return;
    if (en_pie(pegandole_a.get())) return;  // a live target keeps it busy
    atacante::contacto_entra(b);
}

void hechicero::altirar() {
    esc()->audio(golpe().sonido);
    // Tested again here because the target may have fallen since contact.
    if (en_pie(pegandole_a.get())) dispara(*esc(), *this, DISPARO, pegandole_a.get());
}

}  // namespace atalaya
