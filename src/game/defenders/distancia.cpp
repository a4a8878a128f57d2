// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/defenders/distancia.hpp"

#include "game/battlefield/escenario.hpp"

namespace atalaya {

using engine::Body;

// Makes a unit fight from where it stands: engaging stops the walk but leaves its path intact, so
// it can resume later. Losing the target clears only `pegandole_a`; `pelear` stays set until a
// contact exit or a re-examination clears it. The shot itself leaves in altirar(), reached by name
// through the method table.
const distancia::Methods& distancia::methods() {
    static const Methods m{{"altirar", &distancia::altirar}};
    return m;
}

void distancia::comprueba_objetivo() {
    if (!con_objetivo()) pegandole_a.reset();
}

void distancia::engancha_sin_carrera(Body* b) {
    pegandole_a = b;
    caminante.move = false;
    empezarapegar();
}

void distancia::contacto_entra(Body* b) {
    if (es_malo(b) && !pelear && en_pie(b)) engancha_sin_carrera(b);
}

void distancia::empezarapegar() {
    defensor::empezarapegar();
    if (rasgos().tiro.encara_al_enganchar && en_pie(pegandole_a.get())) encara(pegandole_a.get());
}

void distancia::contacto_sale(Body* b) {
    defensor::contacto_sale(b);
    // Another attacker is sought only when the held target is gone or dying.
    if (!rasgos().tiro.retoma || con_objetivo()) return;
    for (Body* o : contacto()->overlapping_bodies()) {
        if (es_malo(o) && en_pie(o)) engancha_sin_carrera(o);  // the last one stays
    }
}

bool distancia::califica(const Body* b) const {
    return es_malo(b) && en_pie(b) && (rasgos().tiro.voladores_reexamen || !es_volador(b));
}

void distancia::represalia() {
    for (Body* b : contacto()->overlapping_bodies()) {
        if (es_malo(b) && en_pie(b)) engancha_sin_carrera(b);
    }
}

void distancia::altirar() {
    Body* objetivo = pegandole_a.get();
    // The target may have died since the animation began; then no shot leaves.
    if (!en_pie(objetivo)) return;
    al_disparar(a_la_izquierda(*objetivo, *this));
    dispara(*esc(), *this, rasgos().tiro.disparo, objetivo);
}

}  // namespace atalaya
