// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sorcerer: the one attacker that fights at range. It stops for a defender in its
// contact area (its casting range) when it has no live target, and at each release moment of
// its "tirar" casts a magic ball at it.

#include "game/attackers/atacante.hpp"
#include "game/projectiles/proyectil.hpp"

namespace atalaya {

class hechicero : public engine::Logic<hechicero, atacante> {
public:
    static constexpr Clase CLASE{.nombre = "hechicero", .speed = 55, .quitavida = 15, .armadura = 5, .pasta = 10,
                                 .carril = 1, .golpe = "tirar_bola", .sonido = Sonido::Siempre, .cuerpo = "cuerpo",
                                 .ataque = "tirar",
                                 .titulo = engine::N_("Hechicero")};
    // Its ball, which deals the damage; the release sounds whether or not it finds a target.
    static constexpr Disparo DISPARO{.proyectil = "bolamagia_h", .salida = SALIDA_BOLA};

    hechicero() : Logic(CLASE) {}
    static const Methods& methods();
    static engine::Requirements requisitos(const Clase& c);
    void altirar();

protected:
    void contacto_entra(engine::Body* b) override;
};

}  // namespace atalaya
