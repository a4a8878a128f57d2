// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The private soldier: the reference attacker, with no differences of its own.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class raso1 : public atacante {
public:
    static constexpr Clase CLASE{.nombre = "raso1",
                                       .speed = 68,
                                       .quitavida = 14,
                                       .armadura = 4,
                                       .pasta = 7,
                                       .golpe = "espadas1",
                                       .sonido = Sonido::Objetivo,
                                       .titulo = engine::N_("Soldado raso")};
    raso1() : atacante(CLASE) {}
};

}  // namespace atalaya
