#include "game/attackers/atacante.hpp"

#include "engine/templates.hpp"
#include "game/battlefield/escenario.hpp"

namespace atalaya {

using engine::Body;
using engine::Node;

const atacante::Methods& atacante::methods() {
    static const Methods m{{"alpegar", &atacante::alpegar}, {"muereya", &atacante::muereya}};
    return m;
}

atacante::atacante(std::string_view clase, Constantes c, Rasgos r)
    : SPEED(c.speed), quitavida(c.quitavida), armadura(c.armadura), clase_(clase), pasta_(c.pasta), rasgos_(r) {}

namespace {

template <class T>
T* parte(const Node& n, const std::string& clase, const char* path) {
    auto* p = n.find_as<T>(path);
    if (!p) throw engine::AssetError(clase + ": the template lacks '" + path + "' of the right type");
    return p;
}

}  // namespace

void atacante::ready() {
    esc_ = busca_escenario(*this);
    if (!esc_) throw engine::AssetError(clase_ + ": an attacker walks only on the battlefield at principal/escenario");
    animaciones_ = parte<engine::AnimationPlayer>(*this, clase_, "animaciones");
    contacto_ = parte<engine::Area>(*this, clase_, "contacto");
    fondobarra_ = parte<Node>(*this, clase_, "fondobarra");
    barra_ = parte<Node>(*this, clase_, "fondobarra/barra");
    cuerpo_ = parte<Node>(*this, clase_, rasgos_.cuerpo);

    if (rasgos_.temporizador) {
        auto t = std::make_unique<engine::Timer>("reexamen");
        t->wait_time = REEXAMEN;
        t->on_timeout.push_back([this] { reexamina(); });
        add(std::move(t))->start();
    }
    set_fixed_step_enabled(true);
    add_to_group("malos");
    if (rasgos_.voladores) add_to_group("voladores");
    if (!rasgos_.vuela) {
        juega("andar");
        contacto_->on_enter.push_back([this](Body* b) { contacto(b); });
        contacto_->on_exit.push_back([this](Body* b) { separacion(b); });
    }
    muestra_barra(false);
}

void atacante::fixed_step(double dt) {
    if (caminante.camina(SPEED, dt, *this) && esc_) esc_->unomenos(this);
}

bool atacante::es_defensor(const Body* b) const { return b && b->in_group("buenos"); }

bool atacante::defensor_vivo(const Body* b) const {
    if (!es_defensor(b)) return false;
    const auto* u = dynamic_cast<const Unidad*>(b);
    return u && !u->morreuou();
}

void atacante::juega(const char* animacion) { animaciones_->play(animacion); }

void atacante::muestra_barra(bool si) { fondobarra_->set_visible(si); }

bool atacante::cuerpo_desvanecido() const { return cuerpo_->opacity() < 0.5; }

void atacante::contacto(Body* b) {
    if (!es_defensor(b)) return;
    pegandole_a = b;
    caminante.move = false;
    if (rasgos_.barra_al_contacto) muestra_barra(true);
    empezarapegar();
}

void atacante::separacion(Body* b) {
    if (!es_defensor(b)) return;
    _seguir_moviendo();
    if (!muerto) juega("andar");
}

void atacante::reexamina() {
    if (cuerpo_desvanecido()) muereya();
    if (!caminante.move) return;
    for (Body* b : contacto_->overlapping_bodies()) {
        if (!defensor_vivo(b)) continue;
        pegandole_a = b;
        caminante.move = false;
        empezarapegar();
    }
}

void atacante::empezarapegar() {
    if (!muerto) juega(ataque());
}

void atacante::alpegar() {
    if (rasgos_.sonido == Rasgos::Sonido::Siempre) esc_->audio(rasgos_.golpe);
    Body* objetivo = pegandole_a.get();
    if (!esc_->siguevivo(objetivo)) return;
    if (rasgos_.sonido == Rasgos::Sonido::Objetivo) esc_->audio(rasgos_.golpe);
    if (auto* u = dynamic_cast<Unidad*>(objetivo); u && !u->morreuou()) esc_->_quitar_puntos(objetivo, quitavida);
}

void atacante::quita_vida(int puntos) {
    // A flyer or the imp whose body has already faded is finished by the next blow.
    if (rasgos_.voladores && cuerpo_desvanecido()) muereya();
    if (muerto) {
        auto t = std::make_unique<engine::Timer>("postmortem");
        t->wait_time = POSTMORTEM;
        t->one_shot = true;
        t->free_on_timeout = true;
        t->on_timeout.push_back([this] { muereya(); });
        add(std::move(t))->start();
        return;
    }
    muestra_barra(true);
    vida -= puntos < armadura ? 1 : puntos - armadura;
    if (vida <= 0) {
        juega("morir");
        muerto = true;
        muestra_barra(false);
    }
    _barra(vida / 100.0);
}

void atacante::_barra(double escala) { barra_->set_scale({escala, 1.0}); }

void atacante::muereya() {
    if (terminado_) return;
    terminado_ = true;
    muestra_barra(false);
    contacto_->queue_free();
    if (Node* forma = find("forma")) forma->queue_free();
    retirar();
}

void atacante::retirar() {
    esc_->ponpasta(pasta_);
    tree()->trace("finish", clase_ + " " + std::to_string(pasta_));
    esc_->retirar(this);
}

void atacante::hash_state(engine::Hasher& h) const {
    Body::hash_state(h);
    h.add(vida);
    h.add(muerto);
    h.add(caminante.move);
    h.add(static_cast<std::int64_t>(caminante.path.size()));
    h.add(terminado_);
}

}  // namespace atalaya
