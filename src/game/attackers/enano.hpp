// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dwarf: quick with its knife; it has no re-examination timer, so it engages only
// defenders that come into its contact area.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class enano : public atacante {
public:
    static constexpr Clase CLASE{.nombre = "enano",
                                       .speed = 85,
                                       .quitavida = 12,
                                       .armadura = 2,
                                       .pasta = 9,
                                       .carril = 1,
                                       .golpe = "cuchillo",
                                       .sonido = Sonido::Siempre,
                                       .cuerpo = "cuerpo", .temporizador = false,
                                       .titulo = engine::N_("Enano")};
    enano() : atacante(CLASE) {}
};

}  // namespace atalaya
