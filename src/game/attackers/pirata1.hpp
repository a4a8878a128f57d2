// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pirate: its swords sound at every blow, target or none.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class pirata1 : public atacante {
public:
    static constexpr Clase CLASE{.nombre = "pirata1",
                                       .speed = 60,
                                       .quitavida = 16,
                                       .armadura = 5,
                                       .pasta = 10,
                                       .golpe = "espadas1",
                                       .sonido = Sonido::Siempre,
                                       .titulo = engine::N_("Pirata")};
    pirata1() : atacante(CLASE) {}
};

}  // namespace atalaya
