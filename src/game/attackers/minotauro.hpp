// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The minotaur: shows no health bar when it engages, only once it is hit.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class minotauro : public atacante {
public:
    static constexpr Clase CLASE{.nombre = "minotauro",
                                       .speed = 68,
                                       .quitavida = 20,
                                       .armadura = 9,
                                       .pasta = 15,
                                       .golpe = "espada_pirata",
                                       .sonido = Sonido::Objetivo,
                                       .barra_al_contacto = false,
                                       .titulo = engine::N_("Minotauro")};
    minotauro() : atacante(CLASE) {}
};

}  // namespace atalaya
