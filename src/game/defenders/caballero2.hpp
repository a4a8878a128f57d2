// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lighter knight: shows its health bar when it engages, and takes two seconds to fall.

#include "game/defenders/defensor.hpp"

namespace atalaya {

class caballero2 : public defensor {
public:
    static constexpr Clase CLASE{.nombre = "caballero2",
                                 .speed = 75,
                                 .quitavida = 23,
                                 .armadura = 8,
                                 .regenera = 0.05,
                                 .precio = 25,
                                 .golpe = "espadas2",
                                 .sonido = Sonido::Objetivo,
                                 .barra_al_contacto = true, .postmortem = 2.0,
                                 .titulo = engine::N_("Caballero"), .boton = 3};
    caballero2() : defensor(CLASE) {}
};

}  // namespace atalaya
