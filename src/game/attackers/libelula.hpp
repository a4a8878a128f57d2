// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dragonfly: a true flyer that passes over everything and never strikes.

#include "game/attackers/volador.hpp"

namespace atalaya {

class libelula : public atacante {
public:
    static constexpr Clase CLASE = volador({.nombre = "libelula", .speed = 60, .armadura = 0, .pasta = 4, .titulo = engine::N_("Libélula")});
    libelula() : atacante(CLASE) {}
};

}  // namespace atalaya
