// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The imp: walks with the flyers' group, halts in front of a defender that is not fighting
// but never strikes, and has no re-examination timer.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class duende : public atacante {
public:
    static constexpr Clase CLASE{.nombre = "duende", .speed = 90, .armadura = 0, .pasta = 8, .carril = 1,
                                 .cuerpo = "cuerpo", .temporizador = false, .voladores = true,
                                 .titulo = engine::N_("Duende")};
    duende() : atacante(CLASE) {}

protected:
    void contacto_entra(engine::Body* b) override {
        const unidad* u = unidad_de(b);
        if (!es_defensor(b) || !u || u->pelea()) return;
        pegandole_a = b;
        caminante.move = false;
        muestra_barra(true);  // and nothing more: it stands, still playing "andar"
    }
};

}  // namespace atalaya
