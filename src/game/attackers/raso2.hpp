// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The second private soldier: shows no health bar when it engages, only once it is hit.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class raso2 : public atacante {
public:
    static constexpr Clase CLASE{.nombre = "raso2",
                                       .speed = 72,
                                       .quitavida = 10,
                                       .armadura = 1,
                                       .pasta = 5,
                                       .golpe = "espadas1",
                                       .sonido = Sonido::Objetivo,
                                       .barra_al_contacto = false,
                                       .titulo = engine::N_("Soldado de leva")};
    raso2() : atacante(CLASE) {}
};

}  // namespace atalaya
