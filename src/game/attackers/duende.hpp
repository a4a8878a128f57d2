#pragma once
// The imp: walks with the flyers' group, halts in front of a defender that is not fighting
// but never strikes, and has no re-examination timer.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class duende : public atacante {
public:
    static constexpr int SPEED = 90;
    static constexpr int ARMADURA = 0;
    static constexpr int PASTA = 8;

    duende()
        : atacante("duende", {SPEED, 0, ARMADURA, PASTA},
                   {.sonido = Rasgos::Sonido::Nunca, .golpe = nullptr, .cuerpo = "cuerpo", .temporizador = false, .voladores = true}) {}

protected:
    void contacto(engine::Body* b) override {
        const auto* u = dynamic_cast<const Unidad*>(b);
        if (!es_defensor(b) || !u || u->pelea()) return;
        pegandole_a = b;
        caminante.move = false;
        muestra_barra(true);  // and nothing more: it stands, still playing "andar"
    }
};

}  // namespace atalaya
