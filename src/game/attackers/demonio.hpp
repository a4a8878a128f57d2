// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demon: slow and heavily armoured; its mace sounds at every blow.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class demonio : public atacante {
public:
    static constexpr Clase CLASE{.nombre = "demonio",
                                       .speed = 50,
                                       .quitavida = 35,
                                       .armadura = 16,
                                       .pasta = 22,
                                       .carril = 1,
                                       .golpe = "maza_orco",
                                       .sonido = Sonido::Siempre,
                                       .titulo = engine::N_("Demonio")};
    demonio() : atacante(CLASE) {}
};

}  // namespace atalaya
