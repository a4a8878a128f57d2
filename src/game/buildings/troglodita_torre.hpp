// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The troglodyte on a troglodytes tower: throws machetes without a sound, and holds on to a
// dying target until its body is cleared away.

#include "game/buildings/tirador.hpp"

namespace atalaya {

class troglodita_torre : public tirador {
public:
    static constexpr Clase CLASE{.nombre = "troglodita_torre", .disparo = {.proyectil = "macheta", .dice_lado = true, .gira = true}, .perdida = Perdida::Nada,
                                 .sin_objetivo = SinObjetivo::Nada};
    troglodita_torre() : tirador(CLASE) {}
};

}  // namespace atalaya
