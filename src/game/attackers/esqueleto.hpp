// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The skeleton: a soft-sounding sword at every blow.

#include "game/attackers/atacante.hpp"

namespace atalaya {

// Supplies one attacker kind's constants and leaves its behaviour to atacante, which keeps its own
// copy of them.
class esqueleto : public atacante {
public:
    // Fields left out keep Clase's defaults: body "tronco", attack "pegar", timer running and bar
    // shown on contact.
    static constexpr Clase CLASE{.nombre = "esqueleto",
                                       .speed = 65,
                                       .quitavida = 17,
                                       .armadura = 3,
                                       .pasta = 10,
                                       .carril = 1,
                                       .golpe = "espada_suave",
                                       .sonido = Sonido::Siempre,
                                       .titulo = engine::N_("Esqueleto")};
    esqueleto() : atacante(CLASE) {}
};

}  // namespace atalaya
