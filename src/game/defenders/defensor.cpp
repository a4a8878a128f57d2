// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/defenders/defensor.hpp"

#include "game/battlefield/escenario.hpp"
#include "game/buildings/menus.hpp"

namespace atalaya {

using engine::Body;
using engine::Node;
using engine::Vec2;

// Takes a melee unit from its hut's door to its post, through its fights and out of the game.
// Contact reports and the re-examination pick a target and hand it to engancha(), which halts the
// walk and starts a run; the fixed step then moves the unit by one or the other. `caminante.move`,
// `alsitio` and `pelear` carry that state between calls, and a run whose target is lost turns back
// to `posicion`. Both ways out, muereya() and retirar(), go through sale_del_campo(), which keeps
// the counts right.
const defensor::Methods& defensor::methods() {
    static const Methods m{{"retirar", &defensor::retirar}};
    return m;
}

defensor::defensor(const Clase& c)
    : Logic(c.nombre, c.quitavida, c.armadura, Golpe{c.golpe, c.sonido}), SPEED(c.speed), clase_(c) {}

engine::Requirements defensor::requisitos(const Clase& c) {
    auto r = unidad::requisitos(LADO, nullptr, {c.golpe, c.sonido});
    r.animations = {"andar", "parar", c.ataque, "morir"};
    if (c.tiro.disparo.proyectil) {
        r.templates.push_back(c.tiro.disparo.proyectil);
        r.parts.push_back({"tronco", engine::NodeType::Node, engine::field::kScale});  // turned to face its target
    }
    if (c.tiro.disparo.sonido) r.sounds.push_back(c.tiro.disparo.sonido);
    return r;
}

std::vector<Dato> defensor::datos(const Clase& c) {
    int dano = c.quitavida;
    // The first figure of the shot replaces the blow's, so a projectile that has datos() must
    // return a non-empty list with its damage first.
    if (const Ficha* p = c.tiro.disparo.proyectil ? ficha(c.tiro.disparo.proyectil) : nullptr; p && p->datos) dano = p->datos().front().valor;
    return {{engine::N_("Daño"), dano}, {engine::N_("Armadura"), c.armadura}, {engine::N_("Velocidad"), c.speed}};
}

// `sucasucha` and `posicion` must be written before this runs. A hut at (300, 200) puts the door
// at (300, 240).
void defensor::ready() {
    if (clase_.temporizador) arranca_reexamen();
    enlaza(nullptr);
    set_fixed_step_enabled(true);
    add_to_group(grupo(LADO));
    juega("andar");
    // From the hut's door to its post; it stands at the door until its first step. One placed
    // without a hut holds the spot where it was put.
    const Node* casa = sucasucha.get();
    if (!casa) posicion = position();
    const Vec2 puerta = casa ? casa->position() + Vec2{0, PUERTA} : posicion;
    poncaminito({posicion, puerta});
    contacto()->on_enter.push_back([this](Body* b) { contacto_entra(b); });
    contacto()->on_exit.push_back([this](Body* b) { contacto_sale(b); });
    muestra_barra(false);
}

void defensor::fixed_step(double dt) {
    comprueba_objetivo();
    // The walk has precedence: a run moves the unit only once engancha() has cleared `move` or the
    // path is used up.
    if (caminante.path.size() >= 2 && caminante.move) {
        if (caminante.camina(SPEED, dt, *this)) juega("parar");
    } else if (alsitio && carrera()) {
        carrera_paso(dt);
    }
    if (vida < VIDA) vaicurando();
}

void defensor::comprueba_objetivo() {
    if (con_objetivo()) return;
    pegandole_a.reset();
    _seguir_moviendo();
}

void defensor::carrera_paso(double dt) {
    const double paso = SPEED * dt;
    const Node* objetivo = pegandole_a.get();
    Vec2 aim;
    bool fin = false;
    if (objetivo && con_objetivo()) {
        // A target at x 300 is approached at x 250, on the same y.
        aim = objetivo->position() - Vec2{CERCA_X, 0};
    } else {
        if (!ponandar) {
            juega("andar");
            ponandar = true;
        }
        aim = posicion;
    }
    const Vec2 p = position();
    if (p.x == aim.x || p.distance_to(aim) > LEJOS) fin = true;
    if (fin) {
        alsitio = false;
        ponandar = false;
        juega("parar");
    }
    // Full steps only: near its aim it passes it and comes back.
    const double d = p.distance_to(aim);
    // The step is taken even when the run has just ended; the test avoids dividing by zero on the
    // aim itself.
    if (d > 0) set_position(p + (aim - p) * (paso / d));
    caminante.path.clear();  // a walk to the post under way is given up for good
}

void defensor::_seguir_moviendo() {
    caminante.move = true;
    pelear = false;
}

void defensor::engancha(Body* b) {
    pegandole_a = b;
    pos_enemigo = b->position() - Vec2{CERCA_X, 0};
    alsitio = true;
    caminante.move = false;
    empezarapegar();
}

void defensor::empezarapegar() {
    pelear = true;
    juega(clase_.ataque);
}

void defensor::contacto_entra(Body* b) {
    if (!es_malo(b) || es_volador(b) || pelear || !en_pie(b)) return;
    engancha(b);
    if (clase_.barra_al_contacto) muestra_barra(true);
}

void defensor::contacto_sale(Body* b) {
    // Compared with the held target, so another attacker leaving does not break off the fight. The
    // target itself is not dropped here: an unfinished run still follows it while it lives.
    if (!es_malo(b) || b != pegandole_a.get()) return;
    _seguir_moviendo();
    juega("parar");
}

bool defensor::califica(const Body* b) const { return es_malo(b) && !es_volador(b) && en_pie(b); }

void defensor::reexamina() {
    if (vida > SANO && caminante.move) muestra_barra(false);
    if (muerto) muereya();
    if (con_objetivo()) return;
    for (Body* b : contacto()->overlapping_bodies()) {
        // A shooter keeps `pelear` after losing its target, so this pass may skip everyone; the
        // reset below lets the next one engage.
        if (pelear || !califica(b)) continue;
        engancha(b);
        return;  // engaging sets `pelear`: one a tick
    }
    _seguir_moviendo();
    juega("parar");
}

void defensor::represalia() {
    for (Body* b : contacto()->overlapping_bodies()) {
        if (es_malo(b)) engancha(b);  // flyers and dying ones too; the last one stays
    }
}

void defensor::quita_vida(int puntos) {
    if (muerto) {
        postmortem(clase_.postmortem);
        return;
    }
    // Done before the damage is taken, and only without a live target, so a blow never makes it
    // change opponents.
    if (clase_.represalia && !con_objetivo()) represalia();
    encaja(vida, puntos);
}

void defensor::vaicurando() {
    if (muerto || pelear) return;
    // Not clamped: 99.98 plus 0.05 gives 100.03, and fixed_step() then stops calling.
    vida += clase_.regenera;
    _barra(vida / VIDA);
    if (vida > SANO && caminante.move) muestra_barra(false);
}

void defensor::curar(double puntos) {
    // At 90, a heal of 9 gives 99 but one of 10 changes nothing.
    if (vida + puntos >= VIDA) return;  // a heal that would reach 100 is refused whole
    vida += puntos;
    _barra(vida / VIDA);
}

void defensor::encara(const Node* objetivo) {
    // The qualified name is needed: inside the class, plain encara would find this method and not
    // the free function.
    if (Node* t = find("tronco")) atalaya::encara(*t, a_la_izquierda(*objetivo, *this));
}

bool defensor::sale_del_campo() {
    if (!acaba()) return false;
    // The cast gives null for a unit without a hut, which then has no head-count to lower.
    if (auto* casa = dynamic_cast<Cuartel*>(sucasucha.get())) casa->baja_uno();
    ++esc()->estadisticas.caidos;
    tree()->trace("fall", clase());
    return true;
}

void defensor::muereya() {
    if (sale_del_campo()) queue_free();
}

void defensor::retirar() {
    if (sale_del_campo()) esc()->retirar(this);
}

void defensor::hash_state(engine::Hasher& h) const {
    Body::hash_state(h);
    h.add(vida);
    h.add(muerto);
    h.add(pelear);
    h.add(alsitio);
    h.add(caminante.move);
    h.add(static_cast<std::int64_t>(caminante.path.size()));
}

}  // namespace atalaya
