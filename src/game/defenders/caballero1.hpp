// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The heavier knight: shows its health bar when it engages, strikes its sword at every blow
// whatever is left of its target, and does not turn on attackers when hit.

#include "game/defenders/defensor.hpp"

namespace atalaya {

class caballero1 : public defensor {
public:
    static constexpr Clase CLASE{.nombre = "caballero1",
                                 .speed = 65,
                                 .quitavida = 30,
                                 .armadura = 12,
                                 .regenera = 0.05,
                                 .precio = 45,
                                 .golpe = "espadas2",
                                 .sonido = Sonido::Siempre,
                                 .barra_al_contacto = true, .represalia = false,
                                 .titulo = engine::N_("Caballero pesado"), .boton = 4};
    caballero1() : defensor(CLASE) {}
};

}  // namespace atalaya
