#pragma once
// The private soldier: the reference attacker, with no differences of its own.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class raso1 : public atacante {
public:
    static constexpr int SPEED = 68;
    static constexpr int QUITAVIDA = 14;
    static constexpr int ARMADURA = 4;
    static constexpr int PASTA = 7;

    raso1() : atacante("raso1", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Objetivo, .golpe = "espadas1"}) {}
};

}  // namespace atalaya
