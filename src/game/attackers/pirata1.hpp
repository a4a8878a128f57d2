#pragma once
// The pirate: its swords sound at every blow, target or none.

#include "game/attackers/atacante.hpp"

namespace atalaya {

class pirata1 : public atacante {
public:
    static constexpr int SPEED = 60;
    static constexpr int QUITAVIDA = 16;
    static constexpr int ARMADURA = 5;
    static constexpr int PASTA = 10;

    pirata1() : atacante("pirata1", {SPEED, QUITAVIDA, ARMADURA, PASTA}, {.sonido = Rasgos::Sonido::Siempre, .golpe = "espadas1"}) {}
};

}  // namespace atalaya
