#include "game/defenders/troglodita.hpp"

namespace atalaya {

using engine::Body;

const troglodita::Methods& troglodita::methods() {
    static const Methods m{{"entra_macheta", &troglodita::entra_macheta}, {"sale_macheta", &troglodita::sale_macheta}};
    return m;
}

engine::Requirements troglodita::requisitos(const Clase& c) {
    auto r = defensor::requisitos(c);
    r.parts.push_back({"areamacheta", engine::NodeType::Area});
    r.parts.push_back({"sombre", engine::NodeType::Node});
    return r;
}

void troglodita::empezarapegar() { defensor::empezarapegar(); }  // it turns only when it throws

void troglodita::contacto_entra(Body* b) {
    if (es_malo(b) && !es_volador(b) && !pelear && en_pie(b)) engancha_sin_carrera(b);
}

void troglodita::entra_macheta(engine::Node* n) {
    auto* b = dynamic_cast<Body*>(n);
    if (es_malo(b) && !pelear && en_pie(b)) engancha_sin_carrera(b);
}

// Its target leaving either area ends the throwing, even while it is still inside the other.
void troglodita::contacto_sale(Body* b) { defensor::contacto_sale(b); }

void troglodita::sale_macheta(engine::Node* n) { defensor::contacto_sale(dynamic_cast<Body*>(n)); }

void troglodita::represalia() {
    for (Body* b : contacto()->overlapping_bodies()) {
        if (es_malo(b) && en_pie(b)) engancha_sin_carrera(b);
    }
}

void troglodita::altirar() {
    engine::Body* objetivo = pegandole_a.get();
    if (!en_pie(objetivo)) return;
    const bool izquierda = x_de(objetivo) < x_de(this);
    encara(objetivo);
    if (izquierda) find("sombre")->set_position(SOMBRE_IZQUIERDA);
    dispara(izquierda ? 1 : 0);
}

}  // namespace atalaya
