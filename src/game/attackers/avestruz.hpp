// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ostrich: fast, light-armoured, strikes without a sound; always on lane 3.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class avestruz : public atacante {
public:
    static constexpr Clase CLASE{.nombre = "avestruz",
                                       .speed = 90,
                                       .quitavida = 15,
                                       .armadura = 1,
                                       .pasta = 10,
                                       .carril = 3,
                                       .sonido = Sonido::Nunca,
                                       .titulo = engine::N_("Avestruz")};
    avestruz() : atacante(CLASE) {}
};

}  // namespace atalaya
