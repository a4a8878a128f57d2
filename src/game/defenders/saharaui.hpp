// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Sahrawi swordsman: fast, and quick to recover.

#include "game/defenders/defensor.hpp"

namespace atalaya {

// Defines a melee defender purely by its figures, leaving all behaviour to the base class.
class saharaui : public defensor {
public:
    // At 0.08 a step, ten points return in 125 steps, against 200 at 0.05. Fields left out keep
    // their defaults, so it retaliates when hit.
    static constexpr Clase CLASE{.nombre = "saharaui",
                                 .speed = 120,
                                 .quitavida = 20,
                                 .armadura = 5,
                                 .regenera = 0.08,
                                 .precio = 30,
                                 .golpe = "espada_saharaui",
                                 .sonido = Sonido::Objetivo,
                                 .titulo = engine::N_("Saharaui"), .boton = 8};
    saharaui() : defensor(CLASE) {}
};

}  // namespace atalaya
