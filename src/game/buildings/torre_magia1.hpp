// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The magic tower: its crew casts magic balls; its first mage stands a little higher.

#include "game/buildings/torre.hpp"

namespace atalaya {

class torre_magia1 : public torre {
public:
    static constexpr Clase CLASE{.nombre = "torre_magia1", .precio = 150, .tirador = "mago_torre", .titulo = engine::N_("Torre de magia")};
    torre_magia1() : torre(CLASE) {}
};

}  // namespace atalaya
