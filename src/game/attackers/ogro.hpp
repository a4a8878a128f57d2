// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ogre: the slowest, with a heavy mace that sounds at every blow.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class ogro : public atacante {
public:
    static constexpr Clase CLASE{.nombre = "ogro",
                                       .speed = 45,
                                       .quitavida = 30,
                                       .armadura = 13,
                                       .pasta = 20,
                                       .carril = 1,
                                       .golpe = "maza",
                                       .sonido = Sonido::Siempre,
                                       .titulo = engine::N_("Ogro")};
    ogro() : atacante(CLASE) {}
};

}  // namespace atalaya
