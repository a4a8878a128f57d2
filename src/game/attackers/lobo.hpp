// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wolf: the fastest attacker; it engages on contact only a defender that is not already
// fighting, strikes without a sound and has no re-examination timer.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class lobo : public atacante {
public:
    static constexpr Clase CLASE{.nombre = "lobo", .speed = 110, .quitavida = 15, .armadura = 3, .pasta = 10,
                                 .sonido = Sonido::Nunca, .temporizador = false,
                                 .titulo = engine::N_("Lobo")};
    lobo() : atacante(CLASE) {}

protected:
    void contacto_entra(engine::Body* b) override {
        const unidad* u = unidad_de(b);
        if (es_defensor(b) && u && !u->pelea()) atacante::contacto_entra(b);
    }
};

}  // namespace atalaya
