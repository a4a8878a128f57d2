#include "game/defenders/distancia.hpp"

#include "game/battlefield/escenario.hpp"
#include "game/projectiles/proyectil.hpp"

namespace atalaya {

using engine::Body;

const distancia::Methods& distancia::methods() {
    static const Methods m{{"altirar", &distancia::altirar}};
    return m;
}

void distancia::comprueba_objetivo() {
    if (!con_objetivo()) pegandole_a.reset();
}

void distancia::engancha_sin_carrera(Body* b) {
    pegandole_a = b;
    caminante.move = false;
    empezarapegar();
}

void distancia::contacto_entra(Body* b) {
    if (es_malo(b) && !pelear && en_pie(b)) engancha_sin_carrera(b);
}

void distancia::empezarapegar() {
    defensor::empezarapegar();
    if (en_pie(pegandole_a.get())) encara(pegandole_a.get());
}

void distancia::contacto_sale(Body* b) {
    defensor::contacto_sale(b);
    if (con_objetivo()) return;
    for (Body* o : contacto()->overlapping_bodies()) {
        if (es_malo(o) && en_pie(o)) engancha_sin_carrera(o);  // the last one stays
    }
}

bool distancia::califica(const Body* b) const {
    return es_malo(b) && en_pie(b) && (rasgos().voladores_reexamen || !es_volador(b));
}

void distancia::dispara(std::optional<int> lado) {
    if (rasgos().disparo) esc()->audio(rasgos().disparo);
    Lanzamiento l;
    if (rasgos().bola) l.posicion = SALIDA;
    l.lado = lado;
    lanza(*this, rasgos().proyectil, pegandole_a.get(), l);
}

void distancia::altirar() {
    if (!en_pie(pegandole_a.get())) return;
    if (rasgos().gira_al_tirar) encara(pegandole_a.get());
    dispara();
}

}  // namespace atalaya
