// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rhinoceros: shows no health bar when it engages, only once it is hit.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class rinoceronte : public atacante {
public:
    static constexpr Clase CLASE{.nombre = "rinoceronte",
                                       .speed = 63,
                                       .quitavida = 25,
                                       .armadura = 10,
                                       .pasta = 16,
                                       .carril = 1,
                                       .golpe = "martillo",
                                       .sonido = Sonido::Objetivo,
                                       .barra_al_contacto = false,
                                       .titulo = engine::N_("Rinoceronte")};
    rinoceronte() : atacante(CLASE) {}
};

}  // namespace atalaya
