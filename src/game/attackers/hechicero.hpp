#pragma once
// The sorcerer: the one attacker that fights at range. It stops for a defender in its
// contact area (its casting range) when it has no live target, and at each release moment of
// its "tirar" casts a magic ball at it.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class hechicero : public engine::Logic<hechicero, atacante> {
public:
    static constexpr Clase CLASE{.nombre = "hechicero", .speed = 55, .quitavida = 15, .armadura = 5, .pasta = 10,
                                 .carril = 1, .golpe = "tirar_bola", .sonido = Sonido::Siempre, .cuerpo = "cuerpo",
                                 .ataque = "tirar"};
    static constexpr const char* BOLA = "bolamagia_h";   // its ball, which deals the damage
    static constexpr engine::Vec2 SALIDA{50, -300};      // where its ball starts, in its own frame

    hechicero() : Logic(CLASE) {}
    static const Methods& methods();
    static engine::Requirements requisitos(const Clase& c);
    void altirar();

protected:
    void contacto_entra(engine::Body* b) override;
};

}  // namespace atalaya
