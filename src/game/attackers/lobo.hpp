#pragma once
// The wolf: the fastest attacker; it engages on contact only a defender that is not already
// fighting, strikes without a sound and has no re-examination timer.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class lobo : public atacante {
public:
    static constexpr int SPEED = 110;
    static constexpr int QUITAVIDA = 15;
    static constexpr int ARMADURA = 3;
    static constexpr int PASTA = 10;

    lobo() : atacante("lobo", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Nunca, .temporizador = false}) {}

protected:
    void contacto(engine::Body* b) override {
        const auto* u = dynamic_cast<const Unidad*>(b);
        if (es_defensor(b) && u && !u->pelea()) atacante::contacto(b);
    }
};

}  // namespace atalaya
