// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The orc: a mace that sounds at every blow.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class orco : public atacante {
public:
    static constexpr Clase CLASE{.nombre = "orco",
                                       .speed = 63,
                                       .quitavida = 20,
                                       .armadura = 6,
                                       .pasta = 10,
                                       .golpe = "maza_orco",
                                       .sonido = Sonido::Siempre,
                                       .titulo = engine::N_("Orco")};
    orco() : atacante(CLASE) {}
};

}  // namespace atalaya
