// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archer: shoots arrows, turning to its target at every shot; drawn at a third of its size.

#include "game/defenders/distancia.hpp"

namespace atalaya {

class arquero : public distancia {
public:
    static constexpr Clase CLASE{.nombre = "arquero",
                                 .speed = 90,
                                 .quitavida = 5,
                                 .armadura = 5,
                                 .regenera = 0.05,
                                 .precio = 25,
                                 .sonido = Sonido::Nunca,
                                 .represalia = false,
                                 .ataque = "tirar",
                                 .tiro = {.disparo = {.proyectil = "flecha", .sonido = "tirar_flecha", .gira = true}},
                                 .titulo = engine::N_("Arquero"),
                                 .boton = 2};
    arquero() : distancia(CLASE) {}
};

}  // namespace atalaya
