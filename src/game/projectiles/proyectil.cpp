#include "game/projectiles/proyectil.hpp"

#include <cmath>

#include "engine/templates.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/battlefield/unidad.hpp"

namespace atalaya {

using engine::Body;
using engine::Vec2;

const proyectil::Methods& proyectil::methods() {
    static const Methods m{{"liberar", &proyectil::liberar}};
    return m;
}

proyectil::proyectil(Balistica b) : speed(b.speed), fire_range(b.fire_range), quitavida(b.quitavida) {}

double proyectil::heading(Vec2 d) { return std::atan2(d.x, d.y) - std::atan2(0.0, -1.0); }

void proyectil::direccion(engine::Node* enemigo) { target = dynamic_cast<Body*>(enemigo); }

bool proyectil::objetivo_vivo() const { return esc_ && esc_->siguevivo(objetivo()); }

void proyectil::ready() {
    esc_ = busca_escenario(*this);
    impacto_ = find_as<engine::Area>("impacto");
    if (!impacto_) throw engine::AssetError(name() + ": a projectile's template needs its hit area 'impacto'");
    if (con_efecto()) efecto();  // checked now rather than at the first hit
    if (!objetivo_vivo()) {
        queue_free();
        return;
    }
    impacto_->on_enter.push_back([this](Body* b) { impacto(b); });
    set_fixed_step_enabled(true);
    direction = (apunta(objetivo()->global_position()) - global_position()).normalized();
    set_rotation(heading(direction));
}

void proyectil::fixed_step(double dt) {
    const auto* u = dynamic_cast<const Unidad*>(objetivo());
    if (!objetivo_vivo() || !u || u->morreuou()) {
        queue_free();
        return;
    }
    vuela(dt);
}

void proyectil::clava() {
    for (const auto& c : impacto_->children()) {
        if (dynamic_cast<engine::Shape*>(c.get())) c->queue_free();
    }
    set_draw_order(0);
    set_static_mode(true);
    ++tempoclavada;
}

void proyectil::golpea_malo(Body* b, const char* sonido) {
    if (!b->in_group("malos")) return;
    esc_->audio(sonido);
    espetar = true;
    if (auto* u = dynamic_cast<Unidad*>(b); u && !u->morreuou()) esc_->_quitar_puntos(b, quitavida);
}

engine::Node& proyectil::efecto() const {
    engine::Node* e = find("efecto");
    if (!e) throw engine::AssetError(name() + ": this projectile's template needs its picture 'efecto'");
    return *e;
}

void proyectil::hash_state(engine::Hasher& h) const {
    Body::hash_state(h);
    h.add(direction);
    h.add(espetar);
    h.add(espetarchan);
    h.add(espetarsuave);
    h.add(tempoclavada);
    h.add(paonde);
}

}  // namespace atalaya
