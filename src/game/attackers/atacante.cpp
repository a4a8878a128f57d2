// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/attackers/atacante.hpp"

#include "game/battlefield/escenario.hpp"

namespace atalaya {

using engine::Body;
using engine::Node;

// Carries an attacker from ready() to its end, taking the differences between kinds from Clase.
// Ground kinds subscribe to their contact area; fixed_step() walks the lane until a defender
// entering that area, or found there by reexamina(), halts the walk and starts the attack
// animation. The end is claimed through acaba(): fixed_step() claims it for an escape, muereya()
// for a paid death, and whichever comes first shuts out the other.
const atacante::Methods& atacante::methods() {
    static const Methods m{};
    return m;
}

atacante::atacante(const Clase& c)
    : Logic(c.nombre, c.quitavida, c.armadura, Golpe{c.golpe, c.sonido}), SPEED(c.speed), clase_(c) {}

engine::Requirements atacante::requisitos(const Clase& c) {
    auto r = unidad::requisitos(LADO, c.cuerpo, {c.golpe, c.sonido});
    // A ground kind without damage must never reach empezarapegar(), whose animation is not
    // requested here; duende manages this with its own contacto_entra() and no timer.
    if (c.vuela) r.animations = {"morir"};
    else if (c.quitavida == 0) r.animations = {"andar", "morir"};  // halts but never strikes
    else r.animations = {"andar", c.ataque, "morir"};
    return r;
}

void atacante::ready() {
    enlaza(clase_.cuerpo);
    if (clase_.temporizador) arranca_reexamen();
    set_fixed_step_enabled(true);
    add_to_group(grupo(LADO));
    if (clase_.voladores) add_to_group("voladores");
    if (!clase_.vuela) {
        juega("andar");
        contacto()->on_enter.push_back([this](Body* b) { contacto_entra(b); });
        contacto()->on_exit.push_back([this](Body* b) { contacto_sale(b); });
    }
    muestra_barra(false);
}

void atacante::fixed_step(double dt) {
    // A finished attacker is on its way out and can no longer escape.
    if (acabado()) return;
    if (caminante.camina(SPEED, dt, *this) && acaba()) esc()->unomenos(this);
}

void atacante::contacto_entra(Body* b) {
    if (!es_defensor(b)) return;
    pegandole_a = b;
    caminante.move = false;
    if (clase_.barra_al_contacto) muestra_barra(true);
    empezarapegar();
}

void atacante::contacto_sale(Body* b) {
    // Any defender leaving restarts the walk, even one that was not the target.
    if (!es_defensor(b)) return;
    _seguir_moviendo();
    if (!muerto) juega("andar");
}

void atacante::reexamina() {
    if (cuerpo_desvanecido()) muereya();
    if (!caminante.move) return;
    // The loop runs on after a match, so the last standing defender listed becomes the target.
    for (Body* b : contacto()->overlapping_bodies()) {
        if (!es_defensor(b) || !en_pie(b)) continue;
        pegandole_a = b;
        caminante.move = false;
        empezarapegar();
    }
}

void atacante::empezarapegar() {
    if (!muerto) juega(clase_.ataque);
}

void atacante::quita_vida(int puntos) {
    // A flyer or the imp whose body has already faded is finished by the next blow.
    if (clase_.voladores && cuerpo_desvanecido()) muereya();
    if (muerto) {
        postmortem(POSTMORTEM);
        return;
    }
    encaja(vida, puntos);
}

void atacante::muereya() {
    // Finished once, and never after an escape.
    if (!acaba()) return;
    muestra_barra(false);
    contacto()->queue_free();
    if (Node* forma = find("forma")) forma->queue_free();
    retirar();
}

// Has no guard of its own against paying twice; muereya() calls it only after acaba() succeeds.
void atacante::retirar() {
    esc()->ponpasta(clase_.pasta);
    tree()->trace("finish", std::string(clase()) + " " + std::to_string(clase_.pasta));
    esc()->retirar(this);
}

void atacante::hash_state(engine::Hasher& h) const {
    Body::hash_state(h);
    h.add(vida);
    h.add(muerto);
    h.add(caminante.move);
    // The cast fixes the width, since size_t may differ between builds.
    h.add(static_cast<std::int64_t>(caminante.path.size()));
    h.add(acabado());
}

}  // namespace atalaya
