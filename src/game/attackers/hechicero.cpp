#include "game/attackers/hechicero.hpp"

#include "engine/scene_tree.hpp"
#include "engine/templates.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/projectiles/bolamagia_h.hpp"

namespace atalaya {

hechicero::hechicero()
    : Logic("hechicero", {SPEED, QUITAVIDA, ARMADURA, PASTA},
            {.sonido = Rasgos::Sonido::Siempre, .golpe = "tirar_bola", .cuerpo = "cuerpo"}) {}

const hechicero::Methods& hechicero::methods() {
    static const Methods m{{"altirar", &hechicero::altirar}};
    return m;
}

void hechicero::contacto(engine::Body* b) {
    if (!es_defensor(b)) return;
    const auto* actual = dynamic_cast<const Unidad*>(pegandole_a.get());
    const bool con_objetivo = esc()->siguevivo(pegandole_a) && actual && !actual->morreuou();
    if (con_objetivo) return;  // a live target keeps it busy
    atacante::contacto(b);
}

void hechicero::altirar() {
    esc()->audio(rasgos().golpe);
    engine::Body* objetivo = pegandole_a.get();
    const auto* u = dynamic_cast<const Unidad*>(objetivo);
    if (!esc()->siguevivo(objetivo) || !u || u->morreuou()) return;
    auto bola = tree()->templates()->get("bolamagia_h").instantiate_as<bolamagia_h>();
    bola->set_position(SALIDA);
    bola->direccion(objetivo);
    add(std::move(bola));
}

}  // namespace atalaya
