// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mage: casts magic balls from above its head and takes flyers in its re-examination too.

#include "game/defenders/distancia.hpp"

namespace atalaya {

class mago : public distancia {
public:
    static constexpr Clase CLASE{.nombre = "mago",
                                 .speed = 70,
                                 .quitavida = 7,
                                 .armadura = 2,
                                 .regenera = 0.05,
                                 .precio = 30,
                                 .sonido = Sonido::Nunca,
                                 .represalia = false,
                                 .ataque = "tirar",
                                 .tiro = {.disparo = {.proyectil = "bolamagia", .sonido = "tirar_bola", .salida = SALIDA_BOLA},
                                          .voladores_reexamen = true},
                                 .titulo = engine::N_("Mago"),
                                 .boton = 5};
    mago() : distancia(CLASE) {}
};

}  // namespace atalaya
