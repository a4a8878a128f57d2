// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The troglodytes tower: its crew throws machetes.

#include "game/buildings/torre.hpp"

namespace atalaya {

class torre_trogloditas : public torre {
public:
    static constexpr Clase CLASE{.nombre = "torre_trogloditas", .precio = 165, .tirador = "troglodita_torre", .titulo = engine::N_("Torre de trogloditas")};
    torre_trogloditas() : torre(CLASE) {}
};

}  // namespace atalaya
