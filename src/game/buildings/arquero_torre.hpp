// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archer on an archers tower: shoots arrows; it forgets a lost target but goes on shooting,
// and waits for a new attacker to come in.

#include "game/buildings/tirador.hpp"

namespace atalaya {

class arquero_torre : public tirador {
public:
    static constexpr Clase CLASE{.nombre = "arquero_torre", .disparo = {.proyectil = "flecha", .sonido = "tirar_flecha"}, .escanea_muertos = true};
    arquero_torre() : tirador(CLASE) {}
};

}  // namespace atalaya
