// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mage on a magic tower: casts magic balls; it keeps its target until the target is lost or
// walks out, and then takes the next one inside at once. Its template routes the contact area's
// reports to it.

#include "game/buildings/tirador.hpp"

namespace atalaya {

class mago_torre : public tirador {
public:
    static constexpr Clase CLASE{.nombre = "mago_torre", .disparo = {.proyectil = "bolamagia", .sonido = "tirar_bola", .salida = SALIDA_BOLA}, .suscribe = false,
                                 .perdida = Perdida::OlvidaYDescansa, .entra_tirando = false,
                                 .sin_objetivo = SinObjetivo::ParaYDescansa};
    mago_torre() : tirador(CLASE) {}
};

}  // namespace atalaya
