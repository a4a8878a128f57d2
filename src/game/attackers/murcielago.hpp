// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bat: a true flyer that passes over everything and never strikes.

#include "game/attackers/volador.hpp"

namespace atalaya {

class murcielago : public atacante {
public:
    static constexpr Clase CLASE = volador({.nombre = "murcielago", .speed = 75, .armadura = 3, .pasta = 8, .titulo = engine::N_("Murciélago")});
    murcielago() : atacante(CLASE) {}
};

}  // namespace atalaya
