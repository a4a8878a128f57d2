// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/defenders/monje.hpp"

#include "game/battlefield/escenario.hpp"

namespace atalaya {

using engine::Body;

// Keeps a healer standing while attackers are near and shares its pool among the defenders around
// it. Attackers only trigger the animation; alcurar(), called by name, does the healing.
const monje::Methods& monje::methods() {
    static const Methods m{{"alcurar", &monje::alcurar}};
    return m;
}

// Keeping a dying target lets its exit still match `pegandole_a`, so that the walk can resume.
bool monje::con_objetivo() const { return esc()->siguevivo(pegandole_a.get()); }

void monje::comprueba_objetivo() {
    if (!con_objetivo()) pegandole_a.reset();
}

void monje::empezarapegar() { juega("curar"); }  // it never sets `pelear`

void monje::contacto_entra(Body* b) {
    if (muerto || !es_malo(b) || !en_pie(b)) return;
    pegandole_a = b;  // every newcomer, even while it holds one
    caminante.move = false;
    empezarapegar();
}

void monje::contacto_sale(Body* b) {
    if (!muerto) defensor::contacto_sale(b);
}

void monje::represalia() {
    for (Body* b : contacto()->overlapping_bodies()) {
        if (!es_malo(b)) continue;
        pegandole_a = b;
        caminante.move = false;
        empezarapegar();
    }
}

void monje::alcurar() {
    if (muerto) return;
    std::vector<Body*> amigos;
    for (Body* b : contacto()->overlapping_bodies()) {
        if (b != this && b->in_group("buenos") && en_pie(b)) amigos.push_back(b);
    }
    if (amigos.empty()) return;
    // Whole division: 14 among three gives 4 each and 2 are lost, and above 14 friends each share
    // is 0. Unhurt defenders count too.
    const int parte = curacion / static_cast<int>(amigos.size());
    for (Body* b : amigos) esc()->curara(b, parte);
}

}  // namespace atalaya
