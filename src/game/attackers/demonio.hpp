#pragma once
// The demon: slow and heavily armoured; its mace sounds at every blow.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class demonio : public atacante {
public:
    static constexpr int SPEED = 50;
    static constexpr int QUITAVIDA = 35;
    static constexpr int ARMADURA = 16;
    static constexpr int PASTA = 22;

    demonio() : atacante("demonio", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Siempre, .golpe = "maza_orco"}) {}
};

}  // namespace atalaya
