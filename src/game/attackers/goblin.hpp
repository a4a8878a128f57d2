// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The goblin: a small axe-wielder.

#include "game/attackers/atacante.hpp"

namespace atalaya {

// Defines an attacker kind purely by data, with its walking, fighting and dying inherited from
// atacante.
class goblin : public atacante {
public:
    // Naming "cuerpo" replaces the default "tronco" in the death test; a carril of 0 would instead
    // follow the lane it is sent along.
    static constexpr Clase CLASE{.nombre = "goblin",
                                       .speed = 70,
                                       .quitavida = 11,
                                       .armadura = 3,
                                       .pasta = 8,
                                       .carril = 1,
                                       .golpe = "hacha_goblin",
                                       .sonido = Sonido::Objetivo,
                                       .cuerpo = "cuerpo",
                                       .titulo = engine::N_("Goblin")};
    goblin() : atacante(CLASE) {}
};

}  // namespace atalaya
