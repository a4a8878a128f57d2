// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archers tower: its crew shoots arrows.

#include "game/buildings/torre.hpp"

namespace atalaya {

class torre_arqueros : public torre {
public:
    static constexpr Clase CLASE{.nombre = "torre_arqueros", .precio = 115, .tirador = "arquero_torre", .titulo = engine::N_("Torre de arqueros")};
    torre_arqueros() : torre(CLASE) {}
};

}  // namespace atalaya
