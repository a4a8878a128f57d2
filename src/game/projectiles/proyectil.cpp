// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/projectiles/proyectil.hpp"

#include <cmath>

#include "engine/templates.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/battlefield/unidad.hpp"
#include "engine/scene_tree.hpp"

namespace atalaya {

using engine::Body;
using engine::Vec2;

const proyectil::Methods& proyectil::methods() {
    static const Methods m{{"liberar", &proyectil::liberar}};
    return m;
}

proyectil::proyectil(const Clase& c)
    : speed(c.speed), fire_range(c.fire_range), quitavida(c.quitavida), sonido_(c.sonido), con_efecto_(c.efecto) {}

// The parts asked for here are the ones ready() and the flights fetch, so a kind's flags in Clase
// must match what its vuela uses.
engine::Requirements proyectil::requisitos(const Clase& c) {
    using engine::NodeType;
    engine::Requirements r;
    r.parts = {{"impacto", NodeType::Area}};
    if (c.efecto) r.parts.push_back({"efecto", NodeType::Node});
    if (c.hoja) r.parts.push_back({"hoja", NodeType::Node});
    r.sounds = {c.sonido};
    r.layer = capa(Lado::Ninguno);  // nothing detects a projectile; it detects
    return r;
}

proyectil* lanza(engine::Node& tirador, const std::string& plantilla, Body* objetivo, Lanzamiento l) {
    auto p = tirador.tree()->templates()->get(plantilla).instantiate_as<proyectil>();
    // Place, target and side are set before add() because ready() reads the target and aims from
    // the place. The shooter owns the projectile afterwards; the pointer returned is only a view.
    if (l.posicion) p->set_position(*l.posicion);
    p->direccion(objetivo);
    if (l.lado) p->qlao(*l.lado);
    return tirador.add(std::move(p));
}

proyectil* dispara(escenario& esc, engine::Node& tirador, const Disparo& d, Body* objetivo) {
    if (d.sonido) esc.audio(d.sonido);
    Lanzamiento l;
    l.posicion = d.salida;
    if (d.gira || d.dice_lado) {
        const bool izquierda = a_la_izquierda(*objetivo, tirador);
        // A shooter without a "tronco" still fires, it just does not turn.
        if (engine::Node* tronco = d.gira ? tirador.find("tronco") : nullptr) encara(*tronco, izquierda);
        if (d.dice_lado) l.lado = izquierda ? 1 : 0;
    }
    return lanza(tirador, d.proyectil, objetivo, l);
}

// With x and y swapped in atan2, straight up (0, -1) gives pi - pi = 0, no turn, and right (1, 0)
// gives pi/2 - pi = -pi/2, a quarter turn clockwise.
double proyectil::heading(Vec2 d) { return engine::trig::atan2(d.x, d.y) - engine::kPi; }

void proyectil::direccion(engine::Node* enemigo) { target = dynamic_cast<Body*>(enemigo); }

bool proyectil::objetivo_vivo() const { return esc_ && esc_->siguevivo(objetivo()); }

void proyectil::ready() {
    esc_ = busca_escenario(*this);
    impacto_ = &require<engine::Area>("impacto");
    if (con_efecto_) efecto_ = &efecto();  // checked now rather than at the first hit
    hoja_ = find("hoja");
    // A target lost before the launch ends it here, before the hit area is listened to and the
    // steps are switched on.
    if (!objetivo_vivo()) {
        queue_free();
        return;
    }
    impacto_->on_enter.push_back([this](Body* b) { impacto(b); });
    set_fixed_step_enabled(true);
    // The kinds that fly straight keep this direction for good; bolamagia works it out again every
    // step.
    direction = (apunta(objetivo()->global_position()) - global_position()).normalized();
    set_rotation(heading(direction));
}

void proyectil::fixed_step(double dt) {
    const unidad* u = unidad_de(objetivo());
    // Past this test a flight can use objetivo() without a null check.
    if (!objetivo_vivo() || !u || u->morreuou()) {
        queue_free();
        return;
    }
    vuela(dt);
}

void proyectil::clava() {
    // Without its shapes the area meets no more bodies. Flights call this on every grounded step,
    // which is how tempoclavada counts them.
    for (const auto& c : impacto_->children()) {
        if (dynamic_cast<engine::Shape*>(c.get())) c->queue_free();
    }
    set_draw_order(0);
    set_static_mode(true);
    ++tempoclavada;
}

void proyectil::golpea_malo(Body* b) {
    if (!b->in_group("malos")) return;
    esc_->audio(sonido_);
    espetar = true;
    // A dying unit still sounds and stops the projectile, but loses no more points.
    if (const unidad* u = unidad_de(b); u && !u->morreuou()) esc_->_quitar_puntos(b, quitavida);
}

engine::Node* proyectil::hoja() const { return hoja_ ? hoja_.get() : find("hoja"); }

engine::Node& proyectil::efecto() const {
    if (engine::Node* e = efecto_.get()) return *e;
    return require<engine::Node>("efecto");
}

void proyectil::hash_state(engine::Hasher& h) const {
    // These fields steer the coming steps, so they belong in the digest; a change in their order
    // changes it too.
    Body::hash_state(h);
    h.add(direction);
    h.add(espetar);
    h.add(espetarchan);
    h.add(espetarsuave);
    h.add(tempoclavada);
    h.add(paonde);
}

}  // namespace atalaya
