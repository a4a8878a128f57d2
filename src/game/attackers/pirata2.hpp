// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The second pirate: no armour at all; its swords sound at every blow.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class pirata2 : public atacante {
public:
    static constexpr Clase CLASE{.nombre = "pirata2",
                                       .speed = 63,
                                       .quitavida = 12,
                                       .armadura = 0,
                                       .pasta = 8,
                                       .golpe = "espadas1",
                                       .sonido = Sonido::Siempre,
                                       .titulo = engine::N_("Pirata grumete")};
    pirata2() : atacante(CLASE) {}
};

}  // namespace atalaya
