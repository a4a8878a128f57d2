// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/buildings/tirador.hpp"

#include "game/battlefield/escenario.hpp"
#include "game/projectiles/proyectil.hpp"

namespace atalaya {

using engine::Body;
using engine::Node;
using engine::NodeType;

const tirador::Methods& tirador::methods() {
    static const Methods m{{"altirar", &tirador::altirar}, {"empezaratirar", &tirador::empezaratirar},
                           {"entra", &tirador::entra},     {"sale", &tirador::sale}};
    return m;
}

engine::Requirements tirador::requisitos(const Clase& c) {
    engine::Requirements r;
    // Its upper body is only turned to face the target (its scale's sign).
    r.parts = {{"animaciones", NodeType::Animations}, {"contacto", NodeType::Area}, {"tronco", NodeType::Node, engine::field::kScale}};
    r.player = "animaciones";
    r.animations = {"tirar", "parar"};
    r.templates = {c.disparo.proyectil};
    if (c.disparo.sonido) r.sounds = {c.disparo.sonido};
    r.layer = capa(LADO);
    return r;
}

void tirador::ready() {
    esc_ = busca_escenario(*this);
    // The other methods use esc_ without testing it, so a marksman placed elsewhere must stop
    // here.
    if (!esc_) throw engine::AssetError(name() + ": a marksman lives only on the battlefield at principal/escenario");
    contacto_ = &require<engine::Area>("contacto");
    tronco_ = &require<Node>("tronco");
    animaciones_ = &require<engine::AnimationPlayer>("animaciones");
    // A kind that does not subscribe gets the same reports through its template; listening here as
    // well would deliver each one twice.
    if (clase_.suscribe) {
        contacto_->on_enter.push_back([this](Body* b) { entra(b); });
        contacto_->on_exit.push_back([this](Body* b) { sale(b); });
    }
    set_frame_update_enabled(true);
}

bool tirador::en_pie(const Node* n) const { return esc_->en_pie(n); }

void tirador::juega(const char* a) { animaciones_->play(a); }

void tirador::empezaratirar() { juega("tirar"); }

// The order matters: a kind that rests on losing its target clears tirando in step 1, so step 3
// can pick the next attacker in the same frame. Under Olvida tirando stays set, the scan is
// skipped, and a new target comes through entra.
void tirador::frame_update(double) {
    // 1. A lost target, by kind.
    if (!en_pie(pegandole_a.get())) {
        if (clase_.perdida == Perdida::Olvida) {
            pegandole_a.reset();
        } else if (clase_.perdida == Perdida::OlvidaYDescansa) {
            pegandole_a.reset();
            tirando = false;
            juega("parar");
        }
    }
    // 2. Face the target.
    if (tirando && en_pie(pegandole_a.get())) encara(*tronco_, a_la_izquierda(*pegandole_a.get(), *this));
    // 3. Idle: take what is inside; the last one accepted stays the target.
    if (!tirando) {
        for (Body* b : contacto_->bodies_inside()) {
            // The group test comes first and also rejects null. With escanea_muertos the standing
            // test is skipped, so a dying attacker can be taken.
            if (!es_malo(b) || !(clase_.escanea_muertos || en_pie(b))) continue;
            pegandole_a = b;
            tirando = true;
            empezaratirar();
        }
    }
}

void tirador::entra(Node* n) {
    Body* b = n ? n->as_body() : nullptr;
    // A null node, or one that is no body, leaves b null and ends here.
    if (!es_malo(b) || !en_pie(b)) return;
    // This holds back only a marksman already shooting; an idle one takes the newcomer whatever
    // its kind.
    if (tirando && !clase_.entra_tirando) return;
    pegandole_a = b;
    tirando = true;
    empezaratirar();
}

void tirador::sale(Node* n) {
    // Other attackers may leave without disturbing the shooting. When the target itself leaves,
    // clearing tirando lets the next frame's scan choose among those still inside.
    if (!es_malo(n) || n != pegandole_a.get()) return;
    juega("parar");
    tirando = false;
}

void tirador::altirar() {
    Body* objetivo = pegandole_a.get();
    // Two tests tell two cases apart. A target that fails this one is gone, and the kind's rule
    // decides whether to stop the animation and whether to free the scan; one that passes but no
    // longer stands gets no projectile, and the animation and tirando stay as they are.
    if (!esc_->siguevivo(objetivo)) {
        if (clase_.sin_objetivo != SinObjetivo::Nada) juega("parar");
        if (clase_.sin_objetivo == SinObjetivo::ParaYDescansa) tirando = false;
        return;
    }
    if (!en_pie(objetivo)) return;  // dying: nothing
    dispara(*esc_, *this, clase_.disparo, objetivo);
}

void tirador::hash_state(engine::Hasher& h) const {
    Body::hash_state(h);
    h.add(tirando);
}

}  // namespace atalaya
