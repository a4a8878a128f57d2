// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commoner: the model of the melee defenders, with no armour.

#include "game/defenders/defensor.hpp"

namespace atalaya {

class plebello1 : public defensor {
public:
    static constexpr Clase CLASE{.nombre = "plebello1",
                                 .speed = 90,
                                 .quitavida = 15,
                                 .armadura = 0,
                                 .regenera = 0.05,
                                 .precio = 15,
                                 .golpe = "espadas1",
                                 .sonido = Sonido::Objetivo,
                                 .titulo = engine::N_("Plebeyo"), .boton = 1};
    plebello1() : defensor(CLASE) {}
};

}  // namespace atalaya
