#pragma once
// The orc: a mace that sounds at every blow.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class orco : public atacante {
public:
    static constexpr int SPEED = 63;
    static constexpr int QUITAVIDA = 20;
    static constexpr int ARMADURA = 6;
    static constexpr int PASTA = 10;

    orco() : atacante("orco", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Siempre, .golpe = "maza_orco"}) {}
};

}  // namespace atalaya
