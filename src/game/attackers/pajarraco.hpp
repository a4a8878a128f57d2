// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The big ugly bird: a true flyer that passes over everything and never strikes.

#include "game/attackers/volador.hpp"

namespace atalaya {

class pajarraco : public atacante {
public:
    static constexpr Clase CLASE = volador({.nombre = "pajarraco", .speed = 70, .armadura = 1, .pasta = 6, .titulo = engine::N_("Pajarraco")});
    pajarraco() : atacante(CLASE) {}
};

}  // namespace atalaya
