// SPDX-License-Identifier: GPL-3.0-or-later
// The flight of each projectile kind, one fixed step at a time.

#include "engine/nodes.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/projectiles/bolamagia.hpp"
#include "game/projectiles/bolamagia_h.hpp"
#include "game/projectiles/flecha.hpp"
#include "game/projectiles/macheta.hpp"

namespace atalaya {

namespace {

// Moves each kind of projectile by one fixed step and plays out its end. proyectil::fixed_step
// calls vuela only while the target lives, and impacto may set espetar between steps. The flags
// espetar (hit), espetarchan (grounded) and espetarsuave (fading) are not cleared once set, so
// each later step carries the ending on until the projectile is freed.
void crece(engine::Node& n, double k) { n.set_scale(n.scale() + engine::Vec2{k, k}); }

}  // namespace

void flecha::vuela(double dt) {
    // Tested before the move, so the step that finds the arrow out of range already leaves it
    // where it is.
    if (distancia() > FIRE_RANGE) espetarchan = true;
    if (objetivo_vivo() && !espetar && !espetarchan) {
        set_rotation(heading(direction));
        avanza(dt);
    } else {
        espetarchan = true;  // a hit grounds the arrow too, a step after it
    }
    if (espetar) {
        crece(efecto(), EFECTO_CRECE);
        if (efecto().scale().x > EFECTO_FIN) liberar();
    }
    if (espetarchan) {
        clava();
        // clava() has just added one, so a count of 100 stays and 101 goes. After a hit the splash
        // may end it sooner.
        if (tempoclavada > CLAVADA) liberar();
    }
}

void bolamagia::vuela(double dt) {
    if (objetivo_vivo() && distancia() <= FIRE_RANGE) {
        // The offset of apunta counts only for the starting heading; from the first step on the
        // ball makes for the target's own position.
        direction = (objetivo()->global_position() - global_position()).normalized();
        set_rotation(heading(direction));
        avanza(dt);
    } else {
        espetarsuave = true;
    }
    if (espetar) {
        crece(efecto(), EFECTO_CRECE);
        if (efecto().scale().x > EFECTO_FIN) liberar();
    }
    // A ball that has hit and then passes its range runs both blocks: it grows 0.05 + 0.05 = 0.1 a
    // step and goes once over 0.2.
    if (espetarsuave) {
        efecto().set_tint({1, 1, 1, 0.6});
        crece(efecto(), EFECTO_CRECE);
        if (efecto().scale().x > DESVANECE_FIN) liberar();
    }
}

void bolamagia_h::vuela(double dt) {
    if (objetivo_vivo() && distancia() <= FIRE_RANGE) {
        set_rotation(heading(direction));
        avanza(dt);
    } else {
        queue_free();
    }
}

void bolamagia_h::impacto(engine::Body* b) {
    if (!b->in_group("buenos")) return;
    esc()->audio(sonido());
    esc()->_quitar_puntos(b, QUITAVIDA);
    queue_free();
}

void macheta::vuela(double dt) {
    if (distancia() > FIRE_RANGE) espetarchan = true;
    if (objetivo_vivo() && !espetar && !espetarchan) {
        const bool izquierda = paonde == 1;
        // Positive angles turn counter-clockwise here, and the spin adds to the heading that
        // ready() set.
        set_rotation(rotation() + engine::deg_to_rad(izquierda ? GIRO : -GIRO));
        if (engine::Node* h = hoja()) h->set_scale({izquierda ? -HOJA : HOJA, HOJA});
        avanza(dt);
    } else {
        espetarchan = true;
    }
    if (espetar) {
        if (engine::Node* h = hoja()) h->hide();
        engine::Node& e = efecto();
        crece(e, EFECTO_CRECE);
        e.set_rotation(e.rotation() + EFECTO_GIRO);
        if (e.scale().x > EFECTO_FIN) liberar();
    }
    if (espetarchan) {
        clava();
        // Replaces whatever angle the spin had reached, so every machete rests at one of two
        // slants.
        set_rotation(engine::deg_to_rad(paonde == 1 ? CLAVADA_IZQUIERDA : CLAVADA_DERECHA));
        if (tempoclavada > CLAVADA) liberar();
    }
}

}  // namespace atalaya
