// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/battlefield/unidad.hpp"

#include "game/battlefield/escenario.hpp"

namespace atalaya {

using engine::Node;

// Implements what both sides share: collision layers and groups, the links to a unit's template
// parts, its timers, its blow and its facing. A side's ready() calls enlaza() first, which stores
// the battlefield and part pointers that alpegar(), _barra(), juega() and muestra_barra() then use
// without a null check. A blow goes from alpegar() through the battlefield, not directly to the
// target.
unsigned capa(Lado lado) {
    switch (lado) {
        case Lado::Malos: return 1;
        case Lado::Buenos: return 2;
        case Lado::Tiradores: return 4;
        case Lado::Ninguno: return 0;
    }
    return 0;
}

// Tiradores have a collision layer but no group, so callers must be ready for nullptr.
const char* grupo(Lado lado) {
    switch (lado) {
        case Lado::Malos: return "malos";
        case Lado::Buenos: return "buenos";
        default: return nullptr;
    }
}

void registra_capas(engine::LogicRegistry& r) {
    r.add_layer("malos", capa(Lado::Malos));
    r.add_layer("buenos", capa(Lado::Buenos));
    r.add_layer("tiradores", capa(Lado::Tiradores));
}

const unidad::Methods& unidad::methods() {
    static const Methods m{{"alpegar", &unidad::alpegar}, {"muereya", &unidad::muereya}};
    return m;
}

unidad::unidad(std::string_view clase, int quitavida_, int armadura_, Golpe golpe)
    : quitavida(quitavida_), armadura(armadura_), clase_(clase), golpe_(golpe) {
    set_class_mark(MARCA);
}


engine::Requirements unidad::requisitos(Lado lado, const char* cuerpo, Golpe golpe) {
    using engine::NodeType;
    engine::Requirements r;
    r.parts = {{"animaciones", NodeType::Animations}, {"contacto", NodeType::Area}, {"forma", NodeType::Shape},
               {"fondobarra", NodeType::Node},        {"fondobarra/barra", NodeType::Node}};
    // The body's picture is read for its opacity only (the death test), and turned to face
    // a side.
    if (cuerpo) r.parts.push_back({cuerpo, NodeType::Node, engine::field::kOpacity | engine::field::kScale});
    r.player = "animaciones";
    r.layer = capa(lado);
    if (golpe.sonido) r.sounds.push_back(golpe.sonido);
    return r;
}

void unidad::enlaza(const char* cuerpo) {
    esc_ = busca_escenario(*this);
    if (!esc_) throw engine::AssetError(clase_ + ": a unit lives only on the battlefield at principal/escenario");
    animaciones_ = &require<engine::AnimationPlayer>("animaciones");
    contacto_ = &require<engine::Area>("contacto");
    fondobarra_ = &require<Node>("fondobarra");
    barra_ = &require<Node>("fondobarra/barra");
    cuerpo_ = cuerpo ? &require<Node>(cuerpo) : nullptr;
}

void unidad::poncaminito(Camino cual) {
    caminante.path = std::move(cual);
    // The start of a path is its last element. An empty path leaves the unit where it stands.
    if (!caminante.path.empty()) set_position(caminante.path.back());
}

void unidad::arranca_reexamen() {
    auto t = std::make_unique<engine::Timer>("reexamen");
    t->wait_time = REEXAMEN;
    t->on_timeout.push_back([this] { reexamina(); });
    add(std::move(t))->start();
}

void unidad::postmortem(double segundos) {
    auto t = std::make_unique<engine::Timer>("postmortem");
    t->wait_time = segundos;
    t->one_shot = true;
    t->free_on_timeout = true;
    t->on_timeout.push_back([this] { muereya(); });
    add(std::move(t))->start();
}

// Tests and sets the flag in one call, so of several causes that end a unit, only the first gets
// true.
bool unidad::acaba() {
    if (acabado_) return false;
    acabado_ = true;
    return true;
}

bool unidad::en_pie(const Node* n) const { return esc_ && esc_->en_pie(n); }

bool a_la_izquierda(const Node& objetivo, const Node& desde) {
    return objetivo.global_position().x < desde.global_position().x;
}

// The horizontal scale becomes exactly 1 or -1, whatever it was; the vertical one is kept.
void encara(Node& tronco, bool izquierda) { tronco.set_scale({izquierda ? -1.0 : 1.0, tronco.scale().y}); }

// The target may have gone since the swing began. The Siempre sound comes before any test, the
// Objetivo sound needs siguevivo(), and the damage also needs en_pie().
void unidad::alpegar() {
    if (golpe_.cuando == Sonido::Siempre) esc_->audio(golpe_.sonido);
    engine::Body* objetivo = pegandole_a.get();
    if (!esc_->siguevivo(objetivo)) return;
    if (golpe_.cuando == Sonido::Objetivo) esc_->audio(golpe_.sonido);
    if (en_pie(objetivo)) esc_->_quitar_puntos(objetivo, quitavida);
}

void unidad::_barra(double escala) { barra_->set_scale({escala, 1.0}); }

void unidad::juega(const char* animacion) {
    // encaja() plays "morir" before it sets `muerto`, so the fall itself passes this test and only
    // later animations are stopped.
    if (muerto && cae_entera) return;
    animaciones_->play(animacion);
}

void unidad::muestra_barra(bool si) { fondobarra_->set_visible(si); }

// Without a body picture the unit counts as fully opaque.
double unidad::opacidad_cuerpo() const { return cuerpo_ ? cuerpo_->opacity() : 1.0; }

}  // namespace atalaya
